#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fault.h"

namespace pos::backoffice {

// The faults in force; set at start and changed through the control endpoint while running.
class FaultSet {
  public:
    // Replaces a fault on the same endpoint and page.
    void add(Fault fault);
    void clear();

    // The fault for this request, if any; a fault limited in times is used up by it.
    std::optional<Fault> take(const std::string& endpoint, std::optional<std::int64_t> offset);

    std::vector<std::string> describe() const;

  private:
    std::vector<Fault> faults_;
};

}  // namespace pos::backoffice
