#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pos {

// One operation of the server API as it goes on the wire, before the base URL is known.
struct ApiCall {
    std::string method{};
    std::string path{};  // starts with "/"; pieces from outside already escaped
    std::vector<std::pair<std::string, std::string>> query{};
    std::string body{};
    std::string contentType{};  // empty: the standing "content-type" header applies

    // The full URL under the given base, the query escaped.
    std::string url(const std::string& base) const;
    // A value made safe to stand as one piece of a path.
    static std::string pathPiece(const std::string& value);
};

}  // namespace pos
