#pragma once

#include <memory>
#include <vector>

#include "async/task.h"
#include "networking/http_interceptor.h"
#include "networking/http_transport.h"

namespace pos {

// The client of one request flow's request: its standing headers and interceptors, over the
// process's one transport.
class HttpClient {
  public:
    HttpClient(HttpTransport& transport, HttpHeaders defaultHeaders)
        : transport_(transport), defaultHeaders_(std::move(defaultHeaders)) {}

    const HttpHeaders& defaultHeaders() const { return defaultHeaders_; }
    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor) {
        interceptors_.push_back(std::move(interceptor));
    }

    // Sends the request with the standing headers first (a header of the request, or its content
    // type, replaces the standing one of the same name). Completes with any reply; fails with
    // HttpError.
    Task<HttpReply> fetch(HttpRequest request);

  private:
    HttpTransport& transport_;
    HttpHeaders defaultHeaders_;
    std::vector<std::shared_ptr<HttpInterceptor>> interceptors_;
};

}  // namespace pos
