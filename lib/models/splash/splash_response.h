/*
 * Declares the start-up reply, which joins the BaseModel fields with the countries, cashiers and
 * order settings.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/common/base_model.h"
#include "models/json_fields.h"
#include "models/splash/country.h"
#include "models/splash/user.h"

namespace pos {

// Reply of the start-up data fetched at every start.
struct SplashResponse : BaseModel {
    std::optional<std::vector<Country>> countries;
    std::optional<std::vector<User>> userst;
    std::optional<std::string> orderPrefix;
    // An empty value means that no limit was read, which differs from a limit of 0.
    std::optional<std::int64_t> sycOrderLimit;

    static SplashResponse fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const SplashResponse&) const = default;
};

}  // namespace pos
