/*
 * Wires the application's services for tests with credentials held in memory and a faked network
 * state, and provides settings for a server that cannot be reached.
 */
#include "support/test_services.h"

#include "storage/memory_credential_store.h"

namespace pos::test {

std::shared_ptr<AppServices> testServices(const std::filesystem::path& dataDir, Clock& clock,
                                          Settings settings,
                                          std::shared_ptr<ConnectionMonitor> connection) {
    // A test that wants to switch the network passes its own FakeConnection and keeps a pointer to
    // it; otherwise one is made here.
    return std::make_shared<AppServices>(AppServices::Parts{
        .settings = std::move(settings),
        .dataDir = dataDir,
        .credentials = std::make_shared<MemoryCredentialStore>(),
        .clock = clock,
        .connection = connection ? std::move(connection) : std::make_shared<FakeConnection>(),
    });
}

Settings unreachableServer() {
    Settings settings;
    settings.serverBaseUrl = "http://127.0.0.1:1";
    settings.apiCredential = "Basic dGVzdDp0ZXN0";
    return settings;
}

}  // namespace pos::test
