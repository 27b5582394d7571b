#pragma once

namespace pos {

// The server API, one operation per endpoint. Each operation fails with HttpError when no reply
// came and with ApiError when the reply is not a usable one.
class APIClient {
  public:
    virtual ~APIClient() = default;
};

}  // namespace pos
