#pragma once

#include <map>
#include <string>

#include "storage/credential_store.h"

namespace pos {

// Secrets kept in this process only, gone when it ends.
class MemoryCredentialStore final : public CredentialStore {
  public:
    Task<std::string> read(std::string key) override;
    Task<void> write(std::string key, std::string secret) override;
    Task<void> remove(std::string key) override;

  private:
    std::map<std::string, std::string> secrets_;
};

}  // namespace pos
