#pragma once

#include <memory>

namespace pos {

// Held by an object whose coroutines may resume after it is gone (a screen, a flow): a coroutine
// takes a token before it suspends and checks it before touching the object again.
class LifetimeGuard {
  public:
    class Token {
      public:
        explicit Token(std::weak_ptr<const bool> alive) : alive_(std::move(alive)) {}
        bool alive() const { return !alive_.expired(); }
        explicit operator bool() const { return alive(); }

      private:
        std::weak_ptr<const bool> alive_;
    };

    Token token() const { return Token(alive_); }

  private:
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace pos
