#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pos {

// Far deeper than any text the till reads (a reply, a stored row, the translations), shallow
// enough that reading, copying and writing a value never exhausts the stack.
inline constexpr int kMaxJsonDepth = 100;

// Parses JSON text; nothing when it is malformed or nested deeper than kMaxJsonDepth.
template <typename JsonType>
std::optional<JsonType> parseBoundedJson(std::string_view text) {
    struct TooDeep {};
    try {
        JsonType value = JsonType::parse(
            text.begin(), text.end(),
            [](int depth, typename JsonType::parse_event_t, JsonType&) {
                if (depth >= kMaxJsonDepth) throw TooDeep{};
                return true;
            },
            false);
        if (value.is_discarded()) return std::nullopt;
        return value;
    } catch (const TooDeep&) {
        return std::nullopt;
    }
}

}  // namespace pos
