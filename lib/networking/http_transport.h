#pragma once

#include <chrono>

#include "async/clock.h"
#include "async/task.h"
#include "networking/http_error.h"
#include "networking/http_message.h"

typedef struct _SoupSession SoupSession;

namespace pos {

struct HttpTimeouts {
    std::chrono::milliseconds connect = std::chrono::seconds(10);
    std::chrono::milliseconds overall = std::chrono::seconds(30);
};

// The one HTTP session of the process: every request shares its connections. A request that
// has not connected within the connect time-out, or not finished within the overall time-out,
// fails with HttpError::Kind::Timeout so that a dead link never leaves the till waiting.
class HttpTransport {
  public:
    HttpTransport(Clock& clock, HttpTimeouts timeouts);
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    void setTimeouts(HttpTimeouts timeouts) { timeouts_ = timeouts; }
    HttpTimeouts timeouts() const { return timeouts_; }

    // Completes with any reply the server gave, whatever its status; fails with HttpError when
    // there is none.
    Task<HttpReply> send(HttpRequest request);

  private:
    Clock& clock_;
    HttpTimeouts timeouts_;
    SoupSession* session_;
};

}  // namespace pos
