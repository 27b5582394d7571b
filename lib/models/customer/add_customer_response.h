#pragma once

#include <cstdint>
#include <optional>

#include "models/common/base_model.h"
#include "models/json_fields.h"

namespace pos {

// Reply of a customer creation or change.
struct AddCustomerResponse : BaseModel {
    std::optional<std::int64_t> partnerId;

    static AddCustomerResponse fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const AddCustomerResponse&) const = default;
};

}  // namespace pos
