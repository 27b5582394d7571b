#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/customer/customer.h"
#include "models/json_fields.h"
#include "models/product/product.h"

namespace pos {

// A parked cart, kept on this till only as the JSON text of one held-cart row.
struct HoldCartModel {
    // When the cart was held ("yyyy-MM-dd HH:mm:ss", local time); also the row's
    // key.
    std::string date;
    std::optional<Customer> customer;
    std::optional<std::vector<Product>> products;
    // The shop the cart was held at; absent on carts held before shops were told apart.
    std::optional<std::int64_t> shopId;

    static HoldCartModel fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const HoldCartModel&) const = default;
};

}  // namespace pos
