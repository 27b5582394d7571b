#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace pos {

// The root's scope of shared state objects: one instance per type, created by its registered
// creation step the first time it is read, and destroyed with the scope (last created first).
class StateScope {
  public:
    StateScope() = default;
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;
    ~StateScope() {
        while (!created_.empty()) {
            created_.pop_back();
        }
    }

    template <typename T>
    void provide(std::function<std::unique_ptr<T>()> create) {
        creators_[typeid(T)] = [create = std::move(create)]() -> std::shared_ptr<void> {
            return std::shared_ptr<T>(create());
        };
    }

    template <typename T>
    T& get() {
        auto found = instances_.find(typeid(T));
        if (found == instances_.end()) {
            auto creator = creators_.find(typeid(T));
            if (creator == creators_.end()) {
                throw std::logic_error(std::string("no shared state object of type ") +
                                       typeid(T).name());
            }
            std::shared_ptr<void> instance = creator->second();
            created_.push_back(instance);
            found = instances_.emplace(typeid(T), std::move(instance)).first;
        }
        return *static_cast<T*>(found->second.get());
    }

    template <typename T>
    bool isCreated() const {
        return instances_.contains(typeid(T));
    }

  private:
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>()>> creators_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> instances_;
    std::vector<std::shared_ptr<void>> created_;
};

}  // namespace pos
