/*
 * Declares the common reply fields extended by a list of units.
 */
#pragma once

#include <optional>
#include <vector>

#include "models/common/base_model.h"
#include "models/json_fields.h"
#include "models/product/uom_model.h"

namespace pos {

// Reply of the unit-of-measure list.
struct UOMResponse : BaseModel {
    std::optional<std::vector<UOMModel>> uom;

    static UOMResponse fromJson(const Json& json);
    Json toJson() const;

    // Equality includes the inherited BaseModel fields, so equal unit lists alone are not enough.
    bool operator==(const UOMResponse&) const = default;
};

}  // namespace pos
