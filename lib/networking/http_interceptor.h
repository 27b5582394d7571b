#pragma once

#include <exception>

#include "networking/http_message.h"

namespace pos {

// Watches the exchanges of an HttpClient; it sees each request as sent and cannot change it.
class HttpInterceptor {
  public:
    virtual ~HttpInterceptor() = default;
    virtual void onRequest(const HttpRequest& request) = 0;
    virtual void onReply(const HttpRequest& request, const HttpReply& reply) = 0;
    virtual void onError(const HttpRequest& request, const std::exception& error) = 0;
};

}  // namespace pos
