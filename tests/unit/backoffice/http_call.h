#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/backoffice_process.h"

namespace pos::test {

// The outcome of one plain HTTP exchange with the back office.
struct HttpResult {
    unsigned status = 0;
    std::string body;
    std::string contentType;
    std::optional<std::string> error;  // set when no reply came (dropped connection)

    nlohmann::json json() const { return nlohmann::json::parse(body); }
};

HttpResult httpCall(const std::string& method, const std::string& url,
                    const std::map<std::string, std::string>& headers = {},
                    const std::string& body = "");

// A call under the API prefix with the till's headers: the default credential and the demo
// cashier's login key unless others are given.
HttpResult apiCall(const BackofficeProcess& backoffice, const std::string& method,
                   const std::string& path, const std::string& body = "",
                   const std::string& login = BackofficeProcess::loginKey(),
                   const std::string& credential = BackofficeProcess::kApiCredential);

}  // namespace pos::test
