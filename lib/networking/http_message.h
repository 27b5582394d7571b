#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace pos {

// Header fields in the order they go on the wire.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url{};
    HttpHeaders headers{};
    std::string body{};
    // Set when the request carries a body, even an empty one; overrides a "content-type" header.
    std::string contentType{};
};

struct HttpReply {
    unsigned status = 0;
    HttpHeaders headers{};
    std::string body{};

    // The first header of that name, in any case; "" when there is none.
    std::string header(const std::string& name) const {
        for (const auto& [key, value] : headers) {
            if (key.size() == name.size() &&
                std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                })) {
                return value;
            }
        }
        return "";
    }
};

}  // namespace pos
