#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "providers/payment_provider.h"

namespace pos::test {

// A payment line of a stored method.
inline PaymentProvider::Line method(std::int64_t id, std::string name, std::string type) {
    auto payment = std::make_shared<Payment>();
    payment->id = id;
    payment->name = std::move(name);
    payment->type = std::move(type);
    return payment;
}

}  // namespace pos::test
