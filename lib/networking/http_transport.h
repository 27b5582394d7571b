#pragma once

#include <chrono>
#include <cstddef>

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
// fails with HttpError::Kind::Timeout so that a dead link never leaves the till waiting. A reply
// body over the size limit fails with HttpError::Kind::TooLarge as soon as that is known (from
// its Content-Length, else while it streams in), so no server can swamp the till's memory.
class HttpTransport {
  public:
    // Far above any page or picture the back office sends; well below what would swamp a till.
    static constexpr std::size_t kDefaultMaxReplyBytes = std::size_t{32} * 1024 * 1024;

    HttpTransport(Clock& clock, HttpTimeouts timeouts,
                  std::size_t maxReplyBytes = kDefaultMaxReplyBytes);
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    void setTimeouts(HttpTimeouts timeouts) { timeouts_ = timeouts; }
    HttpTimeouts timeouts() const { return timeouts_; }
    void setMaxReplyBytes(std::size_t bytes) { maxReplyBytes_ = bytes; }
    std::size_t maxReplyBytes() const { return maxReplyBytes_; }

    // Completes with any reply the server gave, whatever its status; fails with HttpError when
    // there is none.
    Task<HttpReply> send(HttpRequest request);

  private:
    Clock& clock_;
    HttpTimeouts timeouts_;
    std::size_t maxReplyBytes_;
    SoupSession* session_;
};

}  // namespace pos
