#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// A customer of the shop.
struct Customer {
    // -1 for a customer created on the till until the server answers.
    std::optional<std::int64_t> id;
    std::optional<std::string> name;
    std::optional<std::string> street;
    // The region as the server sends it; "0" for a customer created on the till.
    Json stateId;
    std::optional<std::string> city;
    std::optional<std::string> vat;
    // The country id as the server sends it (false when none).
    Json countryId;
    std::optional<std::int64_t> propertyProductPricelist;
    std::optional<std::string> phone;
    std::optional<std::string> zip;
    // The fiscal position as the server sends it.
    Json propertyAccountPositionId;
    std::optional<std::string> email;
    std::optional<std::string> barcode;
    std::optional<std::string> mobile;
    std::optional<std::string> writeDate;
    // "unsynced" until the server has accepted the customer, then "synced".
    std::optional<std::string> syncStatus;

    static Customer fromJson(const Json& json);
    Json toJson() const;

    // The local synchronisation state.
    const std::optional<std::string>& status() const { return syncStatus; }

    bool operator==(const Customer&) const = default;
};

}  // namespace pos
