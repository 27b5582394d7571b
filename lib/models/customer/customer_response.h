/*
 * Extends the common reply head with a page of customers and a count.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "models/common/base_model.h"
#include "models/customer/customer.h"
#include "models/json_fields.h"

namespace pos {

// One page of the customer download.
struct CustomerResponse : BaseModel {
    std::optional<std::vector<Customer>> customers;
    std::optional<std::int64_t> customerCount;

    static CustomerResponse fromJson(const Json& json);
    Json toJson() const;

    // The defaulted comparison also covers the BaseModel part, so replies that differ only in
    // message are unequal.
    bool operator==(const CustomerResponse&) const = default;
};

}  // namespace pos
