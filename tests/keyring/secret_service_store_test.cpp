// The login key in a real Secret Service, read back by other processes so the in-memory
// fallback cannot pass for it; and the fallback itself when no service answers.
//
// Run through tests/support/with_keyring.sh (ctest does). "--read-key KEY" makes this program
// print the secret under KEY as another process sees it, and exit.

#include <gio/gio.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "async/sync_wait.h"
#include "storage/secret_service_store.h"
#include "storage/shared_pref.h"
#include "support/temp_dir.h"

namespace pos {
namespace {

constexpr const char* kLoginKey = MySharedPref::kLoginKey;

// Collects the warnings logged in the default domain while it lives. The log handler keeps a
// pointer to this object, so an instance must stay where it was built; the destructor takes the
// handler off again.
class WarningCapture {
  public:
    WarningCapture() {
        handler_ = g_log_set_handler(
            nullptr, G_LOG_LEVEL_WARNING,
            [](const gchar*, GLogLevelFlags, const gchar* message, gpointer self) {
                static_cast<WarningCapture*>(self)->warnings.push_back(message);
            },
            this);
    }
    ~WarningCapture() { g_log_remove_handler(nullptr, handler_); }
    std::vector<std::string> warnings;

  private:
    guint handler_;
};

// Standard output of a program, or nothing when it fails (secret-tool fails when no item matches).
std::optional<std::string> outputOf(std::vector<std::string> command) {
    std::vector<char*> argv;
    for (auto& part : command) {
        argv.push_back(part.data());
    }
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gint status = 0;
    GError* error = nullptr;
    bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                            &out, nullptr, &status, &error);
    if (!ran) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return std::nullopt;
    }
    std::string text = out ? out : "";
    g_free(out);
    // A non-zero exit or a death by signal is not reported as a test failure, since a lookup that
    // finds nothing ends that way too.
    if (!g_spawn_check_wait_status(status, nullptr)) {
        return std::nullopt;
    }
    return text;
}

// Asks the keyring through a separate tool, by the schema name and key attribute the store
// declares, so a value held only in this process can't be found.
std::optional<std::string> keyringHolds(const std::string& key) {
    return outputOf({"secret-tool", "lookup", "xdg:schema", SecretServiceStore::kSchemaName,
                     SecretServiceStore::kKeyAttribute, key});
}

// Starts this same binary again, into the branch at the top of main. A missing key comes back as
// an empty string here, since that branch exits with 0, while keyringHolds gives nullopt for it.
std::optional<std::string> anotherRunReads(const std::string& key) {
    return outputOf({"/proc/self/exe", "--read-key", key});
}

bool anyFileUnderContains(const std::filesystem::path& folder, const std::string& text) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::string contents((std::istreambuf_iterator<char>(in)), {});
        if (contents.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(SecretService, TheKeyIsInTheKeyringForOtherProcessesUntilRemoved) {
    WarningCapture log;
    SecretServiceStore store;
    syncWait(store.write(kLoginKey, "key-b81d"));
    EXPECT_EQ(keyringHolds(kLoginKey), "key-b81d");
    EXPECT_EQ(anotherRunReads(kLoginKey), "key-b81d");

    syncWait(store.remove(kLoginKey));
    EXPECT_EQ(keyringHolds(kLoginKey), std::nullopt);
    EXPECT_EQ(anotherRunReads(kLoginKey), "");
    EXPECT_EQ(syncWait(store.read(kLoginKey)), "");

    // A store that had fallen back to memory could still answer its own reads; these two checks
    // rule that out.
    EXPECT_FALSE(store.inMemoryOnly());
    EXPECT_TRUE(log.warnings.empty());
}

TEST(SecretService, OperationsIssuedWithoutWaitingReachTheKeyringInOrder) {
    SecretServiceStore store;
    issue(store.write(kLoginKey, "first"));
    issue(store.remove(kLoginKey));
    issue(store.write(kLoginKey, "second"));
    issue(store.write(kLoginKey, "third"));
    // The read is asked for while the four operations may still be under way, and must yet see the
    // last write.
    EXPECT_EQ(syncWait(store.read(kLoginKey)), "third");
    issue(store.remove(kLoginKey));
    issue(store.write(kLoginKey, "last"));
    // The lookup below runs outside the store and can't wait for its pending work, so that must be
    // finished first. Were the last two operations swapped, the keyring would hold nothing.
    store.drain();
    EXPECT_EQ(keyringHolds(kLoginKey), "last");
}

TEST(SecretService, PreferencesKeepTheLoginKeyInTheKeyringAndLogoutRemovesIt) {
    test::TempDir folder;
    MySharedPref prefs(
        std::make_shared<SharedPrefStore>(folder.path(), std::make_shared<SecretServiceStore>()));
    syncWait(prefs.setLoginKey("key-40c2"));
    syncWait(prefs.setIsLoggedIn());
    EXPECT_EQ(anotherRunReads(kLoginKey), "key-40c2");
    EXPECT_FALSE(anyFileUnderContains(folder.path(), "key-40c2"));

    syncWait(prefs.logout());
    EXPECT_EQ(keyringHolds(kLoginKey), std::nullopt);
    EXPECT_FALSE(syncWait(prefs.isLoggedIn()));
}

TEST(NoSecretService, TheKeyLivesInMemoryOnlyWithOneWarning) {
    WarningCapture log;
    const std::filesystem::path home = g_get_home_dir();
    auto dataFolder = home / "data";
    std::filesystem::create_directories(dataFolder);
    auto credentials = std::make_shared<SecretServiceStore>();
    MySharedPref prefs(std::make_shared<SharedPrefStore>(dataFolder, credentials));

    EXPECT_EQ(syncWait(prefs.getLoginKey()), "");
    syncWait(prefs.setLoginKey("key-e5a9"));
    syncWait(prefs.setConfigId(3));
    EXPECT_EQ(syncWait(prefs.getLoginKey()), "key-e5a9");
    EXPECT_TRUE(credentials->inMemoryOnly());
    EXPECT_FALSE(anyFileUnderContains(home, "key-e5a9"));

    syncWait(prefs.logout());
    EXPECT_EQ(syncWait(prefs.getLoginKey()), "");
    syncWait(prefs.setLoginKey("key-77f0"));
    EXPECT_EQ(syncWait(prefs.getLoginKey()), "key-77f0");
    // Reads, writes and the removal at logout all went without a service, yet together they may
    // warn only once.
    EXPECT_EQ(log.warnings.size(), 1u);
}

// A bus that accepts the connection and never says a word: every call would wait for ever.
TEST(SilentSecretService, ACallThatGetsNoAnswerEndsAtTheTimeOut) {
    const std::filesystem::path socketPath =
        std::filesystem::path(g_get_user_runtime_dir()) / "silent-bus";
    int silent = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy leaves at least the last byte of sun_path untouched, and the zeroed structure makes
    // that byte the terminator.
    socketPath.native().copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Nothing ever calls accept: the kernel completes the connection from the backlog, so the
    // client connects and then waits for a reply that never comes.
    ASSERT_EQ(listen(silent, 4), 0);
    // Must come before the store is used, since the bus address is looked up when the connection
    // is made.
    g_setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socketPath.string()).c_str(), TRUE);

    WarningCapture log;
    FakeClock clock;
    SecretServiceStore store(clock, std::chrono::seconds(10));
    Task<void> write = store.write(kLoginKey, "key-1d3b");
    // Runs the events that are ready without blocking, so the write gets as far as it can; a
    // blocking wait could hang here.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_FALSE(write.isDone());
    clock.advance(std::chrono::seconds(10));
    ASSERT_TRUE(write.isDone());
    write.result();
    EXPECT_TRUE(store.inMemoryOnly());
    EXPECT_EQ(syncWait(store.read(kLoginKey)), "key-1d3b");
    EXPECT_EQ(log.warnings.size(), 1u);
    close(silent);
}

}  // namespace
}  // namespace pos

int main(int argc, char** argv) {
    // Checked before the test framework sees the arguments. The secret is printed with no line
    // end, so the caller can compare the output as it stands.
    if (argc == 3 && std::string(argv[1]) == "--read-key") {
        pos::SecretServiceStore store;
        std::cout << pos::syncWait(store.read(argv[2]));
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
