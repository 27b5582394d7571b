#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "agent.h"

namespace pos::backoffice {

class Database;

// Checks the "Login" header: Base64 of the compact JSON {"login": ..., "pwd": ...}. A verified
// header is remembered by its keyed hash, so the slow password digest runs once per login.
class LoginVerifier {
  public:
    explicit LoginVerifier(Database& db);

    std::optional<Agent> verify(const std::string& loginHeader);

  private:
    std::optional<Agent> loadAgent(std::int64_t id);
    std::string cacheKey(const std::string& loginHeader) const;

    Database& db_;
    std::string hashKey_;
    std::unordered_map<std::string, std::int64_t> verified_;
};

}  // namespace pos::backoffice
