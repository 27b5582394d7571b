#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pos::backoffice {

inline constexpr const char* kApiPrefix = "/tessaro/pos/";

// One operation of the till's API, named as the till's client names it ("getProducts").
struct Endpoint {
    std::string name;
    bool needsLogin = true;
    std::optional<std::int64_t> pathId;  // the shop of the cash paths, the customer of an update
};

struct Route {
    enum class Status { Found, NotFound, WrongMethod };
    Status status = Status::NotFound;
    Endpoint endpoint;
};

// Matches a request under the API prefix.
Route routeApi(const std::string& method, const std::string& path);

// Every operation name, plus "image" for the picture addresses.
const std::vector<std::string>& endpointNames();

}  // namespace pos::backoffice
