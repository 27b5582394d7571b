#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pos::backoffice {

// A request the till sent: what the handlers need of it, independent of the HTTP library.
struct ApiRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;  // decoded, in the order sent
    std::string body;
    std::optional<std::string> authorization;
    std::optional<std::string> login;
    std::string baseUrl;  // scheme, host and port the till reached us at, for image addresses

    std::optional<std::string> queryValue(const std::string& name) const;
};

// A request the handlers cannot read (missing or malformed parameter or body): HTTP 400.
class BadRequest : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Page {
    std::int64_t offset = 0;
    std::int64_t limit = 20;
};

// "offset" (default 0) and "limit" (default 20, at most 1000).
Page readPage(const ApiRequest& request);

// The shop id given as "config_id".
std::int64_t readShopId(const ApiRequest& request);

}  // namespace pos::backoffice
