/*
 * Collects shutdown callbacks in one process-wide list and runs them in the order they were added.
 */
#include "async/shutdown_drain.h"

#include <vector>

namespace pos {
namespace {
std::vector<std::function<void()>>& drains() {
    static std::vector<std::function<void()>> registered;
    return registered;
}
}  // namespace

void addShutdownDrain(std::function<void()> drain) {
    drains().push_back(std::move(drain));
}

void runShutdownDrains() {
    for (auto& drain : drains()) {
        drain();
    }
}

}  // namespace pos
