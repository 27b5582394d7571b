#pragma once

#include <functional>
#include <memory>
#include <string>

#include "async/task.h"
#include "helper/settings.h"
#include "networking/api_client.h"
#include "networking/http_client.h"
#include "networking/http_transport.h"

namespace pos {

// Builds a ready API client for each request, with the standing headers of that moment.
class CustomDio {
  public:
    // Where the login key comes from when a client is built; "" when none is stored.
    using LoginKeySource = std::function<Task<std::string>()>;

    CustomDio(const Settings& settings, LoginKeySource loginKey, HttpTransport& transport);

    // A new client whose "Login" header is the login key stored now.
    Task<std::shared_ptr<APIClient>> getClient() const;

    static void addInterceptors(HttpClient& client);

  private:
    std::string serverBaseUrl_;
    std::string apiCredential_;
    LoginKeySource loginKey_;
    HttpTransport& transport_;
};

}  // namespace pos
