#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "async/clock.h"
#include "storage/credential_store.h"

namespace pos {

// Secrets in the desktop's Secret Service (the user's keyring), under a schema of the till's
// own. Every call is asynchronous and bounded by a time-out, since a locked keyring can hold a
// call behind an unlock prompt for minutes. When no Secret Service answers, the secrets are kept
// in memory for the rest of the process (one warning in the log), never in a plain file.
// Secrets read or written once are remembered, so each server request does not ask the keyring.
class SecretServiceStore final : public CredentialStore {
  public:
    static constexpr const char* kSchemaName = "com.tillvane.ralmopos.Credential";
    static constexpr const char* kKeyAttribute = "key";

    explicit SecretServiceStore(Clock& clock = systemClock(),
                                std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~SecretServiceStore() override;

    Task<std::string> read(std::string key) override;
    Task<void> write(std::string key, std::string secret) override;
    Task<void> remove(std::string key) override;
    void drain() override;

    // True once the Secret Service failed to answer and secrets live in memory only.
    bool inMemoryOnly() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace pos
