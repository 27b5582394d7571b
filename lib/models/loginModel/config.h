#pragma once

#include <optional>
#include <string>

#include "models/json_fields.h"

namespace pos {

// Receipt settings of a selling session.
struct Config {
    std::optional<bool> toInvoice;
    std::optional<std::string> receiptHeader;
    std::optional<std::string> receiptFooter;

    static Config fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const Config&) const = default;
};

}  // namespace pos
