#pragma once

#include <string>
#include <vector>

namespace pos {

// The native plug-ins registered with one engine view, by registration name, in order.
class PluginRegistry {
  public:
    void markRegistered(const std::string& name) { registered_.push_back(name); }
    const std::vector<std::string>& registered() const { return registered_; }

  private:
    std::vector<std::string> registered_;
};

}  // namespace pos
