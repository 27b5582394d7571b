/*
 * Checks how settings are read from a file of groups and keys, and where that file is looked for.
 * In the cases here Settings::load returns a usable object even when the file is missing or
 * faulty: what cannot be read keeps its default, faults are told on stderr, and a file that cannot
 * be parsed also fills the problem field. Settings::configFile chooses the path from the
 * environment and is tested by itself. Test files live in a TempDir, and expectDefaults is shared
 * by the tests that end with nothing but defaults.
 */
#include "helper/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <optional>

#include "support/temp_dir.h"

namespace pos {
namespace {

// An output stream does not create directories, and the lookup test writes into a subfolder, so
// the parent is made first.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A default that changes in Settings has to change here as well. The problem field is left out
// because the callers differ in it: a file that cannot be parsed fills it.
void expectDefaults(const Settings& settings) {
    EXPECT_EQ(settings.serverBaseUrl, "");
    EXPECT_EQ(settings.apiCredential, "");
    EXPECT_EQ(settings.connectTimeoutSeconds, 10);
    EXPECT_EQ(settings.timeoutSeconds, 30);
    EXPECT_EQ(settings.orderTimeoutSeconds, 10);
    EXPECT_EQ(settings.maxReplyBytes, 32 * 1024 * 1024);
    EXPECT_EQ(settings.loginUser, "");
    EXPECT_EQ(settings.loginPassword, "");
    EXPECT_EQ(settings.shopPhone, "");
    EXPECT_EQ(settings.shopWeb, "");
    EXPECT_EQ(settings.maxAmount, 1000000);
    EXPECT_EQ(settings.scannerMaxKeyGapMs, 30);
    EXPECT_EQ(settings.scannerMaxStragglerMs, 100);
    EXPECT_EQ(settings.scannerMinLength, 4);
    EXPECT_EQ(settings.printerDevice, "");
    EXPECT_EQ(settings.printerColumns, 48);
    EXPECT_FALSE(settings.printerCashDrawer);
    EXPECT_EQ(settings.printerTimeoutSeconds, 10);
    EXPECT_TRUE(settings.printerCheckStatus);
}

TEST(SettingsTest, ReadsEveryKey) {
    test::TempDir dir;
    // Each value differs from its default in expectDefaults, so a key that is not read shows up as
    // a failure. timeout_s appears under both server and printer with different values, 45 and 4,
    // which proves that the group counts in the lookup.
    writeFile(dir / "ralmopos.conf", R"(# a till
[server]
base_url = https://shop.test:8443
api_credential = Basic dGlsbDpzZWNyZXQ=
connect_timeout_s = 4
timeout_s = 45
order_timeout_s = 7
max_reply_bytes = 1048576
[login]
user = anna
password = p=ss word
[shop]
phone = +44 20 7946 0000
web = www.shop.test
[sale]
max_amount = 5000
[scanner]
max_key_gap_ms = 45
max_straggler_ms = 120
min_length = 6
[printer]
device = tcp://10.0.0.7:9100
columns = 32
cash_drawer = true
timeout_s = 4
check_status = false
)");
    const Settings settings = Settings::load(dir / "ralmopos.conf");
    EXPECT_EQ(settings.serverBaseUrl, "https://shop.test:8443");
    EXPECT_EQ(settings.apiCredential, "Basic dGlsbDpzZWNyZXQ=");
    EXPECT_EQ(settings.connectTimeoutSeconds, 4);
    EXPECT_EQ(settings.timeoutSeconds, 45);
    EXPECT_EQ(settings.orderTimeoutSeconds, 7);
    EXPECT_EQ(settings.maxReplyBytes, 1048576);
    EXPECT_EQ(settings.loginUser, "anna");
    // Only the first equals sign separates key and value, so a password may contain more of them,
    // and spaces too.
    EXPECT_EQ(settings.loginPassword, "p=ss word");
    EXPECT_EQ(settings.shopPhone, "+44 20 7946 0000");
    EXPECT_EQ(settings.shopWeb, "www.shop.test");
    EXPECT_EQ(settings.maxAmount, 5000);
    EXPECT_EQ(settings.scannerMaxKeyGapMs, 45);
    EXPECT_EQ(settings.scannerMaxStragglerMs, 120);
    EXPECT_EQ(settings.scannerMinLength, 6);
    EXPECT_EQ(settings.printerDevice, "tcp://10.0.0.7:9100");
    EXPECT_EQ(settings.printerColumns, 32);
    EXPECT_TRUE(settings.printerCashDrawer);
    EXPECT_EQ(settings.printerTimeoutSeconds, 4);
    EXPECT_FALSE(settings.printerCheckStatus);
}

// The shipped example names every key the way the reader expects it.
TEST(SettingsTest, ExampleFileFillsEverySetting) {
    const Settings settings =
        Settings::load(std::filesystem::path(POS_SOURCE_DIR) / "config/ralmopos.conf.example");
    EXPECT_EQ(settings.serverBaseUrl, "http://127.0.0.1:8765");
    // Only the scheme is compared, so the example's credential can change without touching this
    // test.
    EXPECT_TRUE(settings.apiCredential.starts_with("Basic "));
    EXPECT_EQ(settings.connectTimeoutSeconds, 10);
    EXPECT_EQ(settings.timeoutSeconds, 30);
    EXPECT_EQ(settings.orderTimeoutSeconds, 10);
    EXPECT_EQ(settings.maxReplyBytes, 32 * 1024 * 1024);
    EXPECT_EQ(settings.loginUser, "cashier");
    EXPECT_EQ(settings.loginPassword, "cashier");
    EXPECT_FALSE(settings.shopPhone.empty());
    EXPECT_FALSE(settings.shopWeb.empty());
    EXPECT_EQ(settings.maxAmount, 1000000);
    EXPECT_EQ(settings.scannerMaxKeyGapMs, 30);
    EXPECT_EQ(settings.scannerMaxStragglerMs, 100);
    EXPECT_EQ(settings.scannerMinLength, 4);
    // The example names the printer keys but leaves the device out: no printer by default.
    EXPECT_EQ(settings.printerDevice, "");
    EXPECT_EQ(settings.printerColumns, 48);
    EXPECT_FALSE(settings.printerCashDrawer);
    EXPECT_EQ(settings.printerTimeoutSeconds, 10);
    EXPECT_TRUE(settings.printerCheckStatus);
}

TEST(SettingsTest, MissingKeysKeepTheirDefaults) {
    test::TempDir dir;
    // The shop group is present but empty and the later groups are absent; both leave the defaults
    // in place.
    writeFile(dir / "ralmopos.conf", "[server]\nbase_url = http://127.0.0.1:8765\n[shop]\n");
    Settings settings = Settings::load(dir / "ralmopos.conf");
    EXPECT_EQ(settings.serverBaseUrl, "http://127.0.0.1:8765");
    // Clears the one setting the file gave, so that the shared check can cover all the others.
    settings.serverBaseUrl.clear();
    expectDefaults(settings);
}

TEST(SettingsTest, UnreadableFilesGiveDefaultsAndTellWhy) {
    test::TempDir dir;
    // These two files cannot be parsed at all: one has a group header without its closing bracket,
    // the other a key before the first group.
    writeFile(dir / "broken.conf", "[server\nbase_url = http://x\n");
    writeFile(dir / "no-group.conf", "base_url = http://x\n");
    // From here on the files parse and only their values are unusable. -5 and 0 are numbers but
    // out of range, so the timeout goes back to 30 and the minimum length to 4, the same as for
    // words like "soon".
    writeFile(dir / "bad-timeouts.conf", "[server]\nconnect_timeout_s = soon\ntimeout_s = -5\n");
    writeFile(dir / "bad-scanner.conf", "[scanner]\nmax_key_gap_ms = fast\nmin_length = 0\n");
    writeFile(dir / "bad-printer.conf", "[printer]\ncash_drawer = yes please\ncolumns = wide\n");

    // The second text must occur in what is printed; an empty one means that nothing may be
    // printed. A missing file is therefore silent, unlike a faulty one.
    const std::pair<const char*, const char*> cases[] = {
        {"missing.conf", ""},
        {"broken.conf", "broken.conf"},
        {"no-group.conf", "no-group.conf"},
        {"bad-timeouts.conf", "connect_timeout_s"},
        {"bad-scanner.conf", "max_key_gap_ms"},
        {"bad-printer.conf", "cash_drawer"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        // The capture has to start before load() runs. Fetching the text also ends the capture,
        // which lets the next round start its own.
        testing::internal::CaptureStderr();
        expectDefaults(Settings::load(dir / name));
        const std::string printed = testing::internal::GetCapturedStderr();
        if (*message) {
            EXPECT_NE(printed.find(message), std::string::npos) << printed;
        } else {
            EXPECT_EQ(printed, "");
        }
    }
}

// What the till shows on its first screen when it cannot work from its settings.
TEST(SettingsTest, AFileThatCannotBeReadNamesItselfAndItsFaultyLine) {
    test::TempDir dir;
    const struct {
        const char* name;
        const char* text;  // nullptr: no such file
        const char* at;    // after the path; "" when nothing is wrong
    } cases[] = {
        {"stray.conf", "[server]\nbase_url = http://x\n\nnot a setting\n[shop]\n", ", line 4: "},
        {"open-group.conf", "# till\n[server\nbase_url = http://x\n", ", line 2: "},
        {"no-group.conf", "base_url = http://x\n", ", line 1: "},
        {"missing.conf", nullptr, ""},
        {"bad-value.conf", "[printer]\ncolumns = wide\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) {
            writeFile(dir / c.name, c.text);
        }
        testing::internal::CaptureStderr();
        const Settings settings = Settings::load(dir / c.name);
        // The text is dropped, but the call is needed: a second capture cannot start while this
        // one is open.
        testing::internal::GetCapturedStderr();
        if (*c.at) {
            const std::string start = (dir / c.name).string() + c.at;
            EXPECT_TRUE(settings.problem.starts_with(start)) << settings.problem;
            EXPECT_GT(settings.problem.size(), start.size()) << "what is wrong is said";
        } else {
            EXPECT_EQ(settings.problem, "");
        }
    }
}

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnvironment {
  public:
    void set(const char* name, const std::optional<std::string>& value) {
        // Only the first call for a name records the old value. ConfigFileLookupOrder sets
        // RALMOPOS_CONFIG twice, and saving again would put the test's own value back at the end.
        if (!saved_.contains(name)) {
            const char* before = getenv(name);
            // Copied into a string because the pointer from getenv may go stale once the variable
            // is changed.
            saved_[name] = before ? std::optional<std::string>(before) : std::nullopt;
        }
        // No value removes the variable, which is not the same as setting it to empty text. The 1
        // lets setenv overwrite.
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    // Being a destructor, this also runs when a fatal assertion leaves the test early.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(SettingsTest, ConfigFileLookupOrder) {
    test::TempDir dir;
    // Declared after dir and so destroyed before it: the variables are restored while the
    // directory object still exists.
    ScopedEnvironment environment;
    // A value inherited from the shell would win over the other places, so it is removed before
    // they are tested.
    environment.set("RALMOPOS_CONFIG", std::nullopt);
    environment.set("XDG_CONFIG_HOME", dir.path().string());
    EXPECT_EQ(Settings::configFile(), "/etc/ralmopos/ralmopos.conf") << "no user file";

    // An empty file is enough, since the choice rests on the file being there and not on its
    // contents.
    writeFile(dir / "ralmopos/ralmopos.conf", "");
    EXPECT_EQ(Settings::configFile(), dir / "ralmopos/ralmopos.conf");

    // The user file still exists, so this shows that the variable comes first. Nothing here
    // creates /srv/till.conf; its path is returned all the same.
    environment.set("RALMOPOS_CONFIG", "/srv/till.conf");
    EXPECT_EQ(Settings::configFile(), "/srv/till.conf");
}

}  // namespace
}  // namespace pos
