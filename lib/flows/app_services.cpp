/*
 * Builds the shared services in one constructor: settings and folder, then the folder's lock, then
 * the stores, and last the transport and the client factory, which asks the preferences for the
 * login key. standard() fills in the till's own parts. The destructor drains pending writes while
 * every member still exists.
 */
#include "flows/app_services.h"

#include "storage/data_dir.h"
#include "storage/secret_service_store.h"

namespace pos {
namespace {

HttpTimeouts timeoutsOf(const Settings& settings) {
    HttpTimeouts timeouts;
    // Zero or a negative number keeps the default of HttpTimeouts for that limit; a setting of 5
    // becomes 5 seconds.
    if (settings.connectTimeoutSeconds > 0) {
        timeouts.connect = std::chrono::seconds(settings.connectTimeoutSeconds);
    }
    if (settings.timeoutSeconds > 0) {
        timeouts.overall = std::chrono::seconds(settings.timeoutSeconds);
    }
    return timeouts;
}

}  // namespace

// Members initialise in the header's declaration order, and later ones read earlier ones: lock_,
// prefs_ and database_ use dataDir_, because parts.dataDir has already been moved from.
AppServices::AppServices(Parts parts)
    : settings_(std::move(parts.settings)),
      dataDir_(std::move(parts.dataDir)),
      lock_(dataDir_),
      clock_(parts.clock),
      credentials_(std::move(parts.credentials)),
      connection_(parts.connection ? std::move(parts.connection) : ConnectionMonitor::system()),
      prefs_(parts.preferences ? std::move(parts.preferences)
                               : std::make_shared<SharedPrefStore>(dataDir_, credentials_)),
      database_(dataDir_ / "databases" / MyDatabase::kFileName, std::move(parts.databaseSetupSql)),
      databaseWatch_(database_, clock_),
      transport_(clock_, timeoutsOf(settings_), static_cast<std::size_t>(settings_.maxReplyBytes)),
      dio_(
          settings_, [prefs = prefs_] { return prefs.getLoginKey(); }, transport_) {}

AppServices::~AppServices() {
    drain();
}

std::unique_ptr<AppServices> AppServices::standard() {
    auto& clock = systemClock();
    return std::make_unique<AppServices>(Parts{
        .settings = Settings::load(Settings::configFile()),
        .dataDir = dataDirectory(),
        .credentials = std::make_shared<SecretServiceStore>(clock),
        .clock = clock,
    });
}

void AppServices::drain() {
    database_.drain();
    prefs_.drain();
}

}  // namespace pos
