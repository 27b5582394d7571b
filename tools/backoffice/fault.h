#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pos::backoffice {

// A failure to inject on one endpoint, written "ENDPOINT:ITEM[,ITEM...]" with the items
// delay=MS, status=CODE, drop, drop-after, refuse, malformed, empty, hollow, blank, offset=N,
// id=ORDER, rate=P and times=N (see the README).
struct Fault {
    enum class Kind { None, Status, Drop, DropAfter, Refuse, Malformed, Empty, Hollow, Blank };

    std::string endpoint;  // an operation name, "image", or "*" for every endpoint
    Kind kind = Kind::None;
    unsigned status = 0;
    unsigned delayMs = 0;
    std::optional<std::int64_t> offset;  // only the page at this offset
    std::optional<std::string> orderId;  // only requests carrying the order of this id
    std::optional<int> rate;             // only this share (percent) of matching requests
    std::optional<int> times;            // only this many requests, then the fault is gone

    // Throws std::invalid_argument with the reason when the text is not a fault.
    static Fault parse(const std::string& text);
    std::string describe() const;
};

}  // namespace pos::backoffice
