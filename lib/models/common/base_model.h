#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// The head of every server reply; also the whole reply of a login or a cash count.
struct BaseModel {
    // Text for the cashier; shown on failure.
    std::optional<std::string> message;
    std::optional<bool> success;
    // The server's code; not interpreted.
    std::optional<std::int64_t> responseCode;

    static BaseModel fromJson(const Json& json);
    Json toJson() const;

    // The server did what was asked; an absent "success" counts as false.
    bool succeeded() const { return success.value_or(false); }

    bool operator==(const BaseModel&) const = default;
};

}  // namespace pos
