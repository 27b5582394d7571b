#pragma once

#include <filesystem>
#include <memory>

#include "async/clock.h"
#include "flows/app_services.h"
#include "helper/settings.h"
#include "networking/connection_monitor.h"

namespace pos::test {

// The network monitor, driven by the test.
class FakeConnection : public ConnectionMonitor {
  public:
    void set(bool online) { report(online); }
};

// The till's services over a test's data folder: an in-memory credential store, the given
// clock and settings, and a network monitor the test drives.
std::shared_ptr<AppServices> testServices(const std::filesystem::path& dataDir, Clock& clock,
                                          Settings settings = {},
                                          std::shared_ptr<ConnectionMonitor> connection = nullptr);

// Settings whose server is never there: nothing listens on port 1, so every request fails at
// once.
Settings unreachableServer();

}  // namespace pos::test
