#pragma once

#include <string>

#include "async/task.h"

namespace pos {

// Where secrets such as the login key are kept, out of the plain preferences file. Operations
// take effect in the order they were issued: a read issued after a write sees that write.
class CredentialStore {
  public:
    virtual ~CredentialStore() = default;

    // The secret under the key, "" when none is stored.
    virtual Task<std::string> read(std::string key) = 0;
    virtual Task<void> write(std::string key, std::string secret) = 0;
    virtual Task<void> remove(std::string key) = 0;

    // Blocks until every issued operation has finished (shutdown). Not from a coroutine.
    virtual void drain() {}
};

}  // namespace pos
