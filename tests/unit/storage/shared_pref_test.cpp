// The preferences: typed keys with their defaults, survival across a restart, logout, the
// debug-log lines, and a preferences file that is always whole.

#include "storage/shared_pref.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "storage/memory_credential_store.h"
#include "support/temp_dir.h"

namespace pos {
namespace {

// Collects this process's debug lines and warnings while it lives.
class LogCapture {
  public:
    // The handler is set for the null log domain, so messages logged under a named domain are not
    // collected. GLib keeps the raw pointer to this object, which must therefore stay at its
    // address while the handler is installed.
    LogCapture() {
        handler_ = g_log_set_handler(
            nullptr, static_cast<GLogLevelFlags>(G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_WARNING),
            [](const gchar*, GLogLevelFlags level, const gchar* message, gpointer self) {
                // The lambda captures nothing, as GLib takes a plain function pointer; the
                // instance comes back through the user data.
                auto& capture = *static_cast<LogCapture*>(self);
                (level & G_LOG_LEVEL_WARNING ? capture.warnings : capture.debug).push_back(message);
            },
            this);
    }
    // Removal needs the same domain as the registration. Without it GLib would go on calling the
    // handler with a pointer to a destroyed object.
    ~LogCapture() { g_log_remove_handler(nullptr, handler_); }

    std::vector<std::string> debug;
    std::vector<std::string> warnings;

  private:
    guint handler_;
};

std::string fileText(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are on disk, which the comparison with the garbage file
    // relies on. A file that cannot be opened gives an empty string.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SharedPrefTest : public ::testing::Test {
  protected:
    // Each call builds a new store over the same folder and credentials, so a second call stands
    // for a restart of the program.
    std::shared_ptr<SharedPrefStore> open() {
        return std::make_shared<SharedPrefStore>(folder.path(), credentials);
    }
    std::filesystem::path file() const { return folder / SharedPrefStore::kFileName; }

    test::TempDir folder;
    // Shared by every reopened store, as the keyring outlives the program.
    std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
};

// Every reader as text, so one table covers the defaults and the stored values.
std::vector<std::pair<std::string, std::string>> readAll(const MySharedPref& prefs) {
    // 17 significant digits tell any two different doubles apart, while short values stay short: 0
    // prints as "0" and -12.5 as "-12.5".
    auto text = [](double value) {
        std::ostringstream out;
        out.precision(17);
        out << value;
        return out.str();
    };
    return {
        {"getLoginKey", syncWait(prefs.getLoginKey())},
        {"isLoggedIn", syncWait(prefs.isLoggedIn()) ? "true" : "false"},
        {"getUserId", std::to_string(syncWait(prefs.getUserId()))},
        {"getShopId", std::to_string(syncWait(prefs.getShopId()))},
        {"getSessionId", std::to_string(syncWait(prefs.getSessionId()))},
        {"getLastOrderId", std::to_string(syncWait(prefs.getLastOrderId()))},
        {"getLoginNumber", std::to_string(syncWait(prefs.getLoginNumber()))},
        {"getConfigId", std::to_string(syncWait(prefs.getConfigId()))},
        {"getAppOpened", syncWait(prefs.getAppOpened()) ? "true" : "false"},
        {"getTotalCash", text(syncWait(prefs.getTotalCash()))},
        {"getTotalBank", text(syncWait(prefs.getTotalBank()))},
        {"getsAgentName", syncWait(prefs.getsAgentName())},
    };
}

// The order must match readAll(), because the two lists are compared as vectors, position by
// position.
const std::vector<std::pair<std::string, std::string>> kDefaults = {
    {"getLoginKey", ""},     {"isLoggedIn", "false"}, {"getUserId", "0"},
    {"getShopId", "0"},      {"getSessionId", "0"},   {"getLastOrderId", "0"},
    {"getLoginNumber", "0"}, {"getConfigId", "0"},    {"getAppOpened", "false"},
    {"getTotalCash", "0"},   {"getTotalBank", "0"},   {"getsAgentName", ""},
};

TEST_F(SharedPrefTest, FreshStoreReadsTheDefaultOfEveryKey) {
    MySharedPref prefs(open());
    EXPECT_EQ(readAll(prefs), kDefaults);
    LoginResponse agent;
    // The three text fields are expected as empty strings, while the rest of the record stays as
    // default-constructed.
    agent.agentProfileImage = agent.agentName = agent.agentEmail = "";
    EXPECT_EQ(syncWait(prefs.getUserData()), agent);
    EXPECT_FALSE(std::filesystem::exists(file())) << "reading alone writes nothing";
}

// Values chosen to break a lossy format: an id beyond double precision, a total that only
// reads back with 17 digits, a negative total.
void writeEverything(const MySharedPref& prefs, std::vector<Task<void>>& writes) {
    // The writes are only collected here; the caller has to wait for each task in the vector.
    writes.push_back(prefs.setLoginKey("key-7f3a"));
    writes.push_back(prefs.setIsLoggedIn());
    // This is 2^53 + 1. Passing through a double would turn it into 9007199254740992.
    writes.push_back(prefs.saveLastOrderId(9007199254740993));
    writes.push_back(prefs.setConfigId(-4));
    writes.push_back(prefs.setAppOpened(true));
    // The sum is the double 0.30000000000000004. Written with 15 digits it would come back as 0.3,
    // which is a different double.
    writes.push_back(prefs.setTotalCash(0.1 + 0.2));
    writes.push_back(prefs.setTotalBank(-12.5));
}

TEST_F(SharedPrefTest, ValuesSurviveARestartAndLogoutClearsThem) {
    {
        // The inner scope ends the first preferences object before the folder is reopened, so the
        // later reads depend on what was stored. The tasks are declared after prefs and are thus
        // destroyed before it.
        MySharedPref prefs(open());
        std::vector<Task<void>> writes;
        writeEverything(prefs, writes);
        for (auto& write : writes) {
            syncWait(std::move(write));
        }
    }
    MySharedPref reopened(open());
    // Starting from the defaults also checks the keys that were not written: getUserId, for one,
    // must still read 0.
    auto expected = kDefaults;
    for (auto& [reader, value] : expected) {
        if (reader == "getLoginKey") value = "key-7f3a";
        if (reader == "isLoggedIn" || reader == "getAppOpened") value = "true";
        if (reader == "getLastOrderId") value = "9007199254740993";
        if (reader == "getConfigId") value = "-4";
        if (reader == "getTotalCash") value = "0.30000000000000004";
        if (reader == "getTotalBank") value = "-12.5";
    }
    EXPECT_EQ(readAll(reopened), expected);
    // The key was read back correctly just above, so it must be kept elsewhere; both stores share
    // the same credential store.
    EXPECT_EQ(fileText(file()).find("key-7f3a"), std::string::npos)
        << "the login key never lands in the preferences file";

    syncWait(reopened.logout());
    EXPECT_EQ(readAll(reopened), kDefaults);
    // A third store is opened because the reopened one could answer from memory.
    EXPECT_EQ(readAll(MySharedPref(open())), kDefaults) << "the logout is on disk too";
}

TEST_F(SharedPrefTest, LogoutClearsKeysItDoesNotKnow) {
    auto store = open();
    // This key is written directly to the store, as MySharedPref has no setter for it in these
    // tests. Logout must therefore clear more than a fixed list of its own keys.
    syncWait(store->set({{"SOMETHING_ELSE", std::string("kept?")}}));
    syncWait(MySharedPref(store).logout());
    // getString() gives an empty optional for an absent key, so this tells a removed value from
    // one overwritten with empty text.
    EXPECT_FALSE(open()->getString("SOMETHING_ELSE"));
}

TEST_F(SharedPrefTest, WritesIssuedWithoutWaitingAreSeenAtOnceAndLandInIssueOrder) {
    auto store = open();
    MySharedPref prefs(store);
    for (int id = 1; id <= 50; ++id) {
        // The write is started but not awaited, yet the read two lines down must already return
        // this id.
        issue(prefs.saveLastOrderId(id));
        issue(prefs.setTotalCash(id * 1.5));
        EXPECT_EQ(syncWait(prefs.getLastOrderId()), id);
    }
    // The order of these two writes is the point: if the logout landed last, the config id would
    // be gone as well.
    issue(prefs.logout());
    issue(prefs.setConfigId(8));
    // No write was awaited, so the pending ones must be finished before another store reads the
    // folder.
    store->drain();

    auto reopened = open();
    // The 8 was issued after the logout and must survive it, while the last order id, 50, was
    // issued before and must not.
    EXPECT_EQ(reopened->getInt(MySharedPref::kConfigId), 8);
    EXPECT_FALSE(reopened->getInt(MySharedPref::kLastOrderId)) << "cleared by the logout";
}

TEST_F(SharedPrefTest, AValueOfAnotherTypeReadsAsTheDefault) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // open() reads it. Each of the three values fails its type in its own way: a word for an
    // integer, nothing for a number, and a word that is no boolean.
    std::ofstream(file()) << "[preferences]\nSHOP_ID=twelve\nTOTAL_CASH=\nD_IS_LOGGED=maybe\n";
    MySharedPref prefs(open());
    EXPECT_EQ(syncWait(prefs.getShopId()), 0);
    EXPECT_EQ(syncWait(prefs.getTotalCash()), 0.0);
    EXPECT_FALSE(syncWait(prefs.isLoggedIn()));
}

TEST_F(SharedPrefTest, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
    const std::string garbage = "\xff\xfe[not a preferences file\n\x01";
    std::ofstream(file(), std::ios::binary) << garbage;
    // The capture must exist before the store is opened, or a warning given while loading would be
    // missed.
    LogCapture log;

    MySharedPref prefs(open());
    EXPECT_EQ(syncWait(prefs.getShopId()), 0);
    // This has to be an ASSERT, as warnings[0] is read further down.
    ASSERT_EQ(log.warnings.size(), 1u);

    std::vector<std::filesystem::path> setAside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        // Only the start of the name is matched, so the test leaves open what follows it.
        if (entry.path().filename().string().starts_with("preferences.ini.unreadable")) {
            setAside.push_back(entry.path());
        }
    }
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(fileText(setAside[0]), garbage) << "kept as it was";
    // The warning must name the file that was set aside, so that a reader of the log can find it.
    EXPECT_NE(log.warnings[0].find(setAside[0].filename().string()), std::string::npos);

    // After the bad file is moved away the same store must still be able to write, and the next
    // one to read the result.
    syncWait(prefs.setConfigId(3));
    EXPECT_EQ(syncWait(MySharedPref(open()).getConfigId()), 3);
}

TEST_F(SharedPrefTest, AFailedWriteFailsItsTask) {
    // The store is opened while the path is still free, so the obstacle created next affects the
    // write and not the loading.
    auto store = open();
    // A folder where the file should be: the rename over it fails.
    std::filesystem::create_directory(file());
    // The failure must come out of waiting for the task, as the exception it carries, rather than
    // being lost.
    EXPECT_THROW(syncWait(MySharedPref(store).setConfigId(1)), std::runtime_error);
}

// Another process writes version after version; whenever this one looks, and after that
// writer is killed at an arbitrary moment, the file holds one whole version, never a cut one.
TEST_F(SharedPrefTest, TheFileIsAlwaysAWholeVersionEvenWhenTheWriterIsKilled) {
    // A large payload gives a look, or the kill, more chance to fall in the middle of a write.
    constexpr std::size_t kPayload = 400000;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = open();
        // The loop has no end of its own: the child goes on writing until the parent kills it.
        for (std::int64_t version = 1;; ++version) {
            // The letter follows from the version: 1 gives 'b', 25 gives 'z' and 26 gives 'a'.
            // Neighbouring versions thus differ in every byte, and a payload mixed from two of
            // them cannot match.
            std::string payload(kPayload, static_cast<char>('a' + version % 26));
            // Both keys go into one set() call, so they must appear in the file together.
            syncWait(store->set({{"VERSION", version}, {"PAYLOAD", payload}}));
        }
    }
    // Killed however the test ends.
    std::unique_ptr<pid_t, void (*)(pid_t*)> writer(&child, [](pid_t* pid) {
        // The unique_ptr serves as a scope guard over a local variable, so a failed ASSERT, which
        // returns early, still stops the child. Waiting for it makes sure it is gone before the
        // fixture removes the folder.
        kill(*pid, SIGKILL);
        waitpid(*pid, nullptr, 0);
    });
    // Gives the version found, or -1 when a key is missing or the payload does not belong to the
    // version. A new store is built for each look, so that it loads the file afresh.
    auto wholeVersion = [&]() -> std::int64_t {
        SharedPrefStore seen(folder.path(), credentials);
        auto version = seen.getInt("VERSION");
        auto payload = seen.getString("PAYLOAD");
        if (!version || !payload ||
            *payload != std::string(kPayload, static_cast<char>('a' + *version % 26))) {
            return -1;
        }
        return *version;
    };
    // Created after the fork, so it collects the warnings of the reading process and not those of
    // the child.
    LogCapture log;
    std::int64_t version = 0;
    int looks = 0;
    // The reader need not see each version; it goes on until it has met one numbered 10 or higher.
    while (version < 10) {
        // With WNOHANG the call returns 0 while the child runs. If the child ended early, the loop
        // could otherwise wait forever for a version that never comes.
        ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the writer died";
        // Until the first write lands there is no file, and wholeVersion() would report -1 for
        // that.
        if (std::filesystem::exists(file())) {
            version = wholeVersion();
            ++looks;
            ASSERT_GE(version, 0) << "a cut version after " << looks << " looks";
        }
    }
    // Runs the deleter now, so the last look happens with the writer dead, perhaps in the middle
    // of a write.
    writer.reset();
    // The version may have moved on since the last look but cannot go back; a damaged file gives
    // -1 and fails here too.
    EXPECT_GE(wholeVersion(), version);
    // An unreadable file would be set aside with a warning, so an empty list shows that no look
    // met one.
    EXPECT_TRUE(log.warnings.empty());
}

// The user id 7 and agent id 70 differ, so storing one under the other's key would be noticed.
LoginResponse fullAgent() {
    LoginResponse agent;
    agent.success = true;
    agent.userId = 7;
    agent.agentId = 70;
    agent.agentProfileImage = "https://shop.example/a.png";
    agent.agentName = "Ana";
    agent.agentEmail = "ana@shop.example";
    agent.agentLang = "en_US";
    agent.agentTimezone = "Europe/Lisbon";
    return agent;
}

POSConfig shop(std::vector<Currency> currencies) {
    POSConfig config;
    config.id = 3;
    config.name = "Main street";
    config.currency = std::move(currencies);
    return config;
}

// One row of the table: a write to perform and the raw keys it must leave behind. A row may list
// just some of the keys, as "shop without currency" does.
struct RecordCase {
    const char* name;
    std::function<Task<void>(const MySharedPref&)> save;
    // The keys are spelled out instead of taken from constants, so a change to a stored name, odd
    // spelling included, fails the test.
    std::vector<std::pair<const char*, SharedPrefStore::Value>> stored;
};

// Every field a writer stores, read back raw after a restart; a missing field is stored as the
// zero value of its key, never left out.
TEST_F(SharedPrefTest, RecordWritersStoreEachFieldOrItsZeroValue) {
    using Value = SharedPrefStore::Value;
    Session session;
    session.sessionId = 41;
    session.loginNumber = 2;
    SplashResponse splash;
    splash.orderPrefix = "POS/";
    splash.sycOrderLimit = 20;
    Currency euro;
    euro.symbol = "€";
    euro.position = "after";
    Currency dollar;
    dollar.symbol = "$";
    dollar.position = "before";

    const std::vector<RecordCase> cases = {
        {"agent",
         [](auto& p) { return p.saveAgentData(fullAgent()); },
         {{"USER_ID", Value(std::int64_t{7})},
          {"AGENT_ID", Value(std::int64_t{70})},
          {"AGEBNT_PROFILE_IMAGE", Value(std::string("https://shop.example/a.png"))},
          {"AGENT_NAME", Value(std::string("Ana"))},
          {"AGENT_EMAIL", Value(std::string("ana@shop.example"))},
          {"AGENT_LANG", Value(std::string("en_US"))}}},
        {"empty agent",
         [](auto& p) { return p.saveAgentData(LoginResponse{}); },
         {{"USER_ID", Value(std::int64_t{0})},
          {"AGENT_ID", Value(std::int64_t{0})},
          {"AGEBNT_PROFILE_IMAGE", Value(std::string())},
          {"AGENT_NAME", Value(std::string())},
          {"AGENT_EMAIL", Value(std::string())},
          {"AGENT_LANG", Value(std::string())}}},
        {"shop",
         [&](auto& p) {
             // Two currencies go in and the euro's symbol and position are expected, so the first
             // in the list is the one stored.
             return p.saveShopNameAndId(shop({euro, dollar}));
         },
         {{"SHOP_NAME", Value(std::string("Main street"))},
          {"SHOP_ID", Value(std::int64_t{3})},
          {"CURRENCY_SYMBOL", Value(std::string("€"))},
          {"CURRENCY_POSTION", Value(std::string("after"))}}},
        {"shop without currency",
         [](auto& p) { return p.saveShopNameAndId(shop({})); },
         {{"CURRENCY_SYMBOL", Value(std::string())}, {"CURRENCY_POSTION", Value(std::string())}}},
        {"empty shop",
         [](auto& p) { return p.saveShopNameAndId(POSConfig{}); },
         {{"SHOP_NAME", Value(std::string())}, {"SHOP_ID", Value(std::int64_t{0})}}},
        {"session",
         [&](auto& p) { return p.saveSession(session); },
         {{"SESSION_ID", Value(std::int64_t{41})}, {"LOGIN_NUMBER", Value(std::int64_t{2})}}},
        {"empty session",
         [](auto& p) { return p.saveSession(Session{}); },
         {{"SESSION_ID", Value(std::int64_t{0})}, {"LOGIN_NUMBER", Value(std::int64_t{0})}}},
        {"splash",
         [&](auto& p) { return p.setInitalData(splash); },
         {{"ORDER_PREFIX", Value(std::string("POS/"))}, {"ORDER_LIMIT", Value(std::int64_t{20})}}},
        {"empty splash",
         [](auto& p) { return p.setInitalData(SplashResponse{}); },
         {{"ORDER_PREFIX", Value(std::string())}, {"ORDER_LIMIT", Value(std::int64_t{0})}}},
    };
    for (const auto& recordCase : cases) {
        // Clearing first keeps one case from passing on values left by the one before. It also
        // means that a field the writer skips reads as absent and not as an old value.
        syncWait(MySharedPref(open()).logout());
        syncWait(recordCase.save(MySharedPref(open())));
        auto reopened = open();
        for (const auto& [key, expected] : recordCase.stored) {
            // Stays empty when the key is absent, so a missing key does not pass for a stored 0 or
            // empty text.
            std::optional<Value> stored;
            // The type held by the expected value picks the reader: text goes to getString(),
            // anything else to getInt(). That suffices because the table holds only strings and
            // 64-bit integers.
            std::visit(
                [&, key = key](const auto& typed) {
                    using T = std::decay_t<decltype(typed)>;
                    if constexpr (std::is_same_v<T, std::string>) {
                        if (auto v = reopened->getString(key)) stored = *v;
                    } else {
                        if (auto v = reopened->getInt(key)) stored = *v;
                    }
                },
                expected);
            EXPECT_EQ(stored, expected) << recordCase.name << ": " << key;
        }
    }
}

TEST_F(SharedPrefTest, UserDataIsTheStoredPictureNameAndEmailOnly) {
    MySharedPref prefs(open());
    syncWait(prefs.saveAgentData(fullAgent()));
    // Success flag, ids, language and time zone are left unset here although fullAgent() fills
    // them, so getUserData() must not return them.
    LoginResponse expected;
    expected.agentProfileImage = "https://shop.example/a.png";
    expected.agentName = "Ana";
    expected.agentEmail = "ana@shop.example";
    EXPECT_EQ(syncWait(MySharedPref(open()).getUserData()), expected);
    EXPECT_EQ(syncWait(prefs.getsAgentName()), "Ana");
    EXPECT_EQ(syncWait(prefs.getUserId()), 7);
}

// The lines are the complete expected debug output of the operation; an empty list means that it
// must log nothing.
struct LogCase {
    const char* operation;
    std::function<void(const MySharedPref&)> run;
    std::vector<std::string> lines;
};

// The cashiers of a session carry their PINs, which must never reach the log.
Session sessionWithPin() {
    User cashier;
    cashier.name = "Rui";
    cashier.posSecurityPin = "4321";
    Session session;
    session.sessionId = 5;
    session.users = std::vector<User>{cashier};
    return session;
}

TEST_F(SharedPrefTest, OperationsLogTheirValue) {
    auto store = open();
    // Four different numbers, so a getter that read or logged the wrong key would show. They are
    // written before a capture exists and do not count as output.
    syncWait(store->set({{MySharedPref::kShopId, std::int64_t{12}},
                         {MySharedPref::kSessionId, std::int64_t{34}},
                         {MySharedPref::kLastOrderId, std::int64_t{56}},
                         {MySharedPref::kLoginNumber, std::int64_t{78}}}));
    // The cases share one store and run in this order: isLoggedIn expects false before
    // setIsLoggedIn changes it, and getLastOrderId expects 56 before 57 is saved. Records are
    // expected to log their type name alone, and the login key and cash totals nothing.
    const std::vector<LogCase> cases = {
        {"isLoggedIn", [](auto& p) { syncWait(p.isLoggedIn()); }, {"MySharedPref-> false"}},
        {"setIsLoggedIn", [](auto& p) { syncWait(p.setIsLoggedIn()); }, {"MySharedPref-> true"}},
        {"getShopId", [](auto& p) { syncWait(p.getShopId()); }, {"MySharedPref-> 12"}},
        {"getSessionId", [](auto& p) { syncWait(p.getSessionId()); }, {"MySharedPref-> 34"}},
        {"getLastOrderId", [](auto& p) { syncWait(p.getLastOrderId()); }, {"MySharedPref-> 56"}},
        {"getLoginNumber", [](auto& p) { syncWait(p.getLoginNumber()); }, {"MySharedPref-> 78"}},
        {"saveLastOrderId",
         [](auto& p) { syncWait(p.saveLastOrderId(57)); },
         {"MySharedPref-> 57"}},
        {"setLoginKey", [](auto& p) { syncWait(p.setLoginKey("secret-9c1e")); }, {}},
        {"getLoginKey", [](auto& p) { syncWait(p.getLoginKey()); }, {}},
        {"getUserId", [](auto& p) { syncWait(p.getUserId()); }, {}},
        {"setConfigId", [](auto& p) { syncWait(p.setConfigId(2)); }, {}},
        {"getTotalCash", [](auto& p) { syncWait(p.getTotalCash()); }, {}},
        {"setTotalBank", [](auto& p) { syncWait(p.setTotalBank(2.5)); }, {}},
        {"getsAgentName", [](auto& p) { syncWait(p.getsAgentName()); }, {}},
        {"logout", [](auto& p) { syncWait(p.logout()); }, {}},
        {"saveAgentData",
         [](auto& p) { syncWait(p.saveAgentData(fullAgent())); },
         {"MySharedPref-> LoginResponse"}},
        {"saveShopNameAndId",
         [](auto& p) { syncWait(p.saveShopNameAndId(shop({}))); },
         {"MySharedPref-> POSConfig"}},
        {"saveSession",
         [](auto& p) { syncWait(p.saveSession(sessionWithPin())); },
         {"MySharedPref-> Session"}},
        {"setInitalData",
         [](auto& p) { syncWait(p.setInitalData(SplashResponse{})); },
         {"MySharedPref-> SplashResponse"}},
        {"getUserData", [](auto& p) { syncWait(p.getUserData()); }, {}},
        {"setAppOpened", [](auto& p) { syncWait(p.setAppOpened(true)); }, {}},
    };
    MySharedPref prefs(store);
    for (const auto& logCase : cases) {
        // A new capture for each case keeps its lines apart from those of the others.
        LogCapture log;
        logCase.run(prefs);
        EXPECT_EQ(log.debug, logCase.lines) << logCase.operation;
    }
}

}  // namespace
}  // namespace pos
