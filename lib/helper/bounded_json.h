#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pos {

// Far deeper than any text the till reads (a reply, a stored row, the translations), shallow
// enough that reading, copying and writing a value never exhausts the stack.
inline constexpr int kMaxJsonDepth = 100;

// Whether arrays and objects in the text nest deeper than the limit, strings skipped. One pass
// over the text: the parser's own depth callback rescans every array at the end of each of its
// objects, which took seconds on a page of 185,000 records.
inline bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Parses JSON text; nothing when it is malformed or nested deeper than kMaxJsonDepth. A NUL
// byte makes text malformed: the parser would stop there and take the text before it.
template <typename JsonType>
std::optional<JsonType> parseBoundedJson(std::string_view text) {
    if (text.find('\0') != std::string_view::npos || nestsDeeperThan(text, kMaxJsonDepth)) {
        return std::nullopt;
    }
    JsonType value = JsonType::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace pos
