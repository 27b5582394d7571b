#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fault.h"

namespace pos::backoffice {

// The faults in force; set at start and changed through the control endpoint while running.
class FaultSet {
  public:
    // Replaces a fault on the same endpoint, page and order id.
    void add(Fault fault);
    void clear();

    // The fault for this request, if any; a fault limited in times is used up by it. `orderIds`
    // are the ids of the orders the request carries. A fault with a rate strikes that share of
    // the requests it matches, drawn from a fixed seed so that runs repeat.
    std::optional<Fault> take(const std::string& endpoint, std::optional<std::int64_t> offset,
                              const std::vector<std::string>& orderIds = {});

    std::vector<std::string> describe() const;

  private:
    std::vector<Fault> faults_;
    std::mt19937 draw_{20240305};
};

}  // namespace pos::backoffice
