#include "storage/memory_credential_store.h"

namespace pos {

// These finish before they return, so they never touch the store after a suspension.

Task<std::string> MemoryCredentialStore::read(std::string key) {
    auto found = secrets_.find(key);
    co_return found == secrets_.end() ? std::string() : found->second;
}

Task<void> MemoryCredentialStore::write(std::string key, std::string secret) {
    secrets_[std::move(key)] = std::move(secret);
    co_return;
}

Task<void> MemoryCredentialStore::remove(std::string key) {
    secrets_.erase(key);
    co_return;
}

}  // namespace pos
