#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "async/clock.h"
#include "flows/flow_services.h"
#include "helper/settings.h"
#include "networking/connection_monitor.h"
#include "networking/custom_dio.h"
#include "networking/http_transport.h"
#include "storage/credential_store.h"
#include "storage/data_folder_lock.h"
#include "storage/database/database_file_watch.h"
#include "storage/database/my_database.h"
#include "storage/shared_pref.h"
#include "storage/shared_pref_store.h"

namespace pos {

// Every service of the till, made once by the root and handed to the screens through their
// context: the settings, the preferences with their credential store, the database, the HTTP
// transport and client factory, and the clock.
class AppServices {
  public:
    struct Parts {
        Settings settings;
        std::filesystem::path dataDir;
        std::shared_ptr<CredentialStore> credentials;
        Clock& clock;
        // Empty: the preferences file of the data folder, with the credential store above.
        std::shared_ptr<SharedPrefStore> preferences;
        // Empty: the desktop's network monitor.
        std::shared_ptr<ConnectionMonitor> connection;
        // SQL run on every new database connection (tests cap the file's size with it).
        std::string databaseSetupSql;
    };

    // Throws DataFolderInUse when another till runs on the data folder.
    explicit AppServices(Parts parts);
    // Finishes every pending preference and database write.
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The till's own: the settings file, the data folder, the Secret Service, the system clock.
    static std::unique_ptr<AppServices> standard();

    const Settings& settings() const { return settings_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    Clock& clock() { return clock_; }
    HttpTransport& transport() { return transport_; }
    CredentialStore& credentials() { return *credentials_; }
    ConnectionMonitor& connection() { return *connection_; }
    MySharedPref& prefs() { return prefs_; }
    MyDatabase& database() { return database_; }
    const CustomDio& dio() const { return dio_; }
    FlowServices flows() { return {dio_, prefs_, database_, clock_}; }

    // Blocks until every issued preference and database write has finished (shutdown).
    void drain();

  private:
    Settings settings_;
    std::filesystem::path dataDir_;
    // Taken before anything in the folder is touched.
    DataFolderLock lock_;
    Clock& clock_;
    std::shared_ptr<CredentialStore> credentials_;
    std::shared_ptr<ConnectionMonitor> connection_;
    MySharedPref prefs_;
    MyDatabase database_;
    DatabaseFileWatch databaseWatch_;
    // Gone first: the requests it aborts may still store what they carried.
    HttpTransport transport_;
    CustomDio dio_;
};

}  // namespace pos
