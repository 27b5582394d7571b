#pragma once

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
};

}  // namespace pos
