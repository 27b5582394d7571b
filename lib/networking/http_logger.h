#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "networking/http_interceptor.h"

namespace pos {

// Writes every request, reply and failure to the debug log, with the credential headers and
// cashier PINs masked. Does nothing while debug lines are dropped.
class HttpLogger final : public HttpInterceptor {
  public:
    static constexpr const char* kMask = "********";
    // A longer body is logged by its size only: masking means parsing it, on the main loop.
    static constexpr std::size_t kMaxLoggedBody = std::size_t{64} * 1024;

    void onRequest(const HttpRequest& request) override;
    void onReply(const HttpRequest& request, const HttpReply& reply) override;
    void onError(const HttpRequest& request, const std::exception& error) override;

    // The body as it may be logged: every "pos_security_pin" value masked.
    static std::string maskedBody(std::string_view body);
};

}  // namespace pos
