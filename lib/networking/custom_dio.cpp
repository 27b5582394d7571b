/*
 * Makes a new API client on each call of getClient. The login key is awaited first, then placed
 * with the credential in the standing headers of a new HttpClient, which gets its logger and is
 * wrapped in an APIClientImpl. A client keeps the key it was built with, so a changed login shows
 * only in clients made later.
 */
#include "networking/custom_dio.h"

#include "networking/api_client_impl.h"
#include "networking/http_logger.h"

namespace pos {
namespace {

// Takes everything by value: the CustomDio may be gone before the login key has been read.
Task<std::shared_ptr<APIClient>> buildClient(std::string serverBaseUrl, std::string apiCredential,
                                             CustomDio::LoginKeySource loginKey,
                                             HttpTransport& transport) {
    // If reading the key fails, the failure reaches the caller and no client is made.
    std::string login = co_await loginKey();
    auto client = std::make_shared<HttpClient>(transport, HttpHeaders{
                                                              {"Authorization", apiCredential},
                                                              {"Accept", "application/json"},
                                                              {"content-type", "text/plain"},
                                                              {"Login", std::move(login)},
                                                          });
    CustomDio::addInterceptors(*client);
    co_return std::make_shared<APIClientImpl>(std::move(client), std::move(serverBaseUrl));
}

}  // namespace

// The settings are copied but the transport is only referenced, so it must outlive this object and
// the clients built from it.
CustomDio::CustomDio(const Settings& settings, LoginKeySource loginKey, HttpTransport& transport)
    : serverBaseUrl_(settings.serverBaseUrl),
      apiCredential_(settings.apiCredential),
      loginKey_(std::move(loginKey)),
      transport_(transport) {}

Task<std::shared_ptr<APIClient>> CustomDio::getClient() const {
    return buildClient(serverBaseUrl_, apiCredential_, loginKey_, transport_);
}

void CustomDio::addInterceptors(HttpClient& client) {
    client.addInterceptor(std::make_shared<HttpLogger>());
}

}  // namespace pos
