// The real program, started as a cashier would start it, under the test's X display.

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace pos {
namespace {

const std::string kProgram = std::string(POS_BUNDLE_DIR) + "/ralmopos_app";

// Blocks until the command ends and returns its standard output. A command that cannot be started
// gives "", and the exit status is not looked at. No shell is involved, so variables and wildcards
// are not expanded.
std::string commandOutput(const std::string& command) {
    gchar* out = nullptr;
    gint status = 0;
    g_spawn_command_line_sync(command.c_str(), &out, nullptr, &status, nullptr);
    std::string text = out ? out : "";
    g_free(out);
    return text;
}

// Shown top-level windows titled like the till, with their sizes ("1280x720"). GDK's hidden
// leader window carries the same name, so only viewable windows count.
std::vector<std::string> tillWindowSizes(const std::string& display = "") {
    const std::string on = display.empty() ? "" : " -display " + display;
    const std::string tree = commandOutput("xwininfo" + on + " -root -children");
    // A line such as 0x200003 "ralmopos_app": ("a" "b")  1280x720+0+0 yields the id 0x200003 and
    // the size 1280x720. Only direct children of the root are listed, so a window manager that
    // puts windows inside frames would hide them from this search.
    static const std::regex line(R"rx((0x[0-9a-f]+) "ralmopos_app": \([^)]*\)\s+(\d+x\d+)\+)rx");
    std::vector<std::string> sizes;
    for (std::sregex_iterator it(tree.begin(), tree.end(), line), end; it != end; ++it) {
        // The list of children does not say whether a window is mapped, so each match is queried
        // by its id.
        const std::string state = commandOutput("xwininfo" + on + " -id " + (*it)[1].str());
        if (state.find("Map State: IsViewable") != std::string::npos) {
            sizes.push_back((*it)[2]);
        }
    }
    return sizes;
}

// Checks every 100 ms, and once more after the deadline so that a change during the last sleep
// still counts. The limit does not interrupt a condition that itself blocks.
bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

// Owns one process of the program: unless terminate has already collected it, the destructor kills
// and reaps it. Declare it after its data folder, so that the process is gone before the folder
// object is destroyed.
class RunningTill {
  public:
    explicit RunningTill(const test::TempDir& data, const std::string& display = "") {
        gchar** env = g_get_environ();
        if (!display.empty()) {
            // The call may reallocate the array, so its result must replace the old pointer. The
            // test's own environment stays unchanged.
            env = g_environ_setenv(env, "DISPLAY", display.c_str(), TRUE);
        }
        env = g_environ_setenv(env, "RALMOPOS_DATA_DIR", data.path().c_str(), TRUE);
        env = g_environ_setenv(env, "RALMOPOS_CONFIG", (data.path() / "none.conf").c_str(), TRUE);
        const gchar* argv[] = {kProgram.c_str(), nullptr};
        GError* error = nullptr;
        // Without the do-not-reap flag GLib detaches the child, and the waitpid calls below could
        // not collect it.
        started_ = g_spawn_async(nullptr, const_cast<gchar**>(argv), env, G_SPAWN_DO_NOT_REAP_CHILD,
                                 nullptr, nullptr, &pid_, &error);
        if (error) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
        g_strfreev(env);
    }
    ~RunningTill() {
        // Once reaped, the process id may belong to another process and must not be signalled.
        if (started_ && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Asks the program to stop as a service manager would; its exit status, or -1 on a hang.
    int terminate() {
        kill(pid_, SIGTERM);
        int status = 0;
        // With WNOHANG the call returns 0 while the process runs and its id once it is reaped.
        // Exiting with 0 gives 0; dying from the signal itself gives -1, just like a hang.
        bool done = waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
                            std::chrono::seconds(20));
        exited_ = done;
        return done && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool started() const { return started_; }

  private:
    GPid pid_ = 0;
    bool started_ = false;
    bool exited_ = false;
};

// Windows are counted across the whole display, so no other till may be open on it. Both launches
// share one data folder.
TEST(Runner, OpensOneWindowPerLaunchAndStopsCleanlyOnSigterm) {
    ASSERT_NE(g_getenv("DISPLAY"), nullptr) << "runs under xvfb-run";
    test::TempDir data;
    RunningTill first(data);
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(waitFor([] { return tillWindowSizes().size() == 1; }, std::chrono::seconds(30)));
    EXPECT_EQ(tillWindowSizes().front(), "1280x720");

    RunningTill second(data);
    ASSERT_TRUE(waitFor([] { return tillWindowSizes().size() == 2; }, std::chrono::seconds(30)))
        << "a second launch opens its own window";

    EXPECT_EQ(second.terminate(), 0);
    EXPECT_EQ(first.terminate(), 0);
    EXPECT_TRUE(tillWindowSizes().empty());
}

// An X server of the test's own with a screen of the given size; its display name is empty when
// it could not start.
class SmallScreen {
  public:
    // Tries display numbers 150 to 249, skipping those whose socket exists, until one server
    // answers. The size gains a colour depth: "1024x600" becomes "1024x600x24".
    SmallScreen(const char* size) {
        for (int number = 150; number < 250 && display_.empty(); ++number) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
            const std::string name = ":" + std::to_string(number);
            const std::string screen = std::string(size) + "x24";
            const gchar* argv[] = {"Xvfb",         name.c_str(), "-screen", "0",
                                   screen.c_str(), "-nolisten",  "tcp",     nullptr};
            // If Xvfb cannot be launched, another number would not help, so the display name stays
            // empty.
            if (!g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                               GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                           G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                               nullptr, nullptr, &pid_, nullptr)) {
                return;
            }
            // A started server is not yet ready for clients; xdpyinfo prints to standard output
            // only once it can connect. After 20 seconds without an answer the server is stopped
            // and the next number tried.
            if (waitFor([&] { return !commandOutput("xdpyinfo -display " + name).empty(); },
                        std::chrono::seconds(20))) {
                display_ = name;
            } else {
                stop();
            }
        }
    }
    ~SmallScreen() { stop(); }
    const std::string& display() const { return display_; }

  private:
    void stop() {
        // The check matters because kill with process id 0 signals the test's own process group.
        // Resetting the id lets the destructor call this again.
        if (pid_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }
    GPid pid_ = 0;
    std::string display_;
};

// A counter screen smaller than the usual window gets a window that fits it.
TEST(Runner, TheWindowFitsASmallScreen) {
    // Declared first and so destroyed last: the display outlives the program drawn on it.
    SmallScreen screen("1024x600");
    ASSERT_FALSE(screen.display().empty()) << "Xvfb did not start";
    test::TempDir data;
    RunningTill till(data, screen.display());
    ASSERT_TRUE(till.started());
    ASSERT_TRUE(waitFor([&] { return tillWindowSizes(screen.display()).size() == 1; },
                        std::chrono::seconds(30)));
    // No panel reserves space here, so the work area is the full screen and both sides shrink to
    // it.
    EXPECT_EQ(tillWindowSizes(screen.display()).front(), "1024x600");
    EXPECT_EQ(till.terminate(), 0);
}

TEST(Runner, FindsItsLibraryBesideItselfThroughTheOriginRunPath) {
    const std::string dynamic = commandOutput("readelf -d " + kProgram);
    // The brackets are part of the match, so this must be the only entry in the run path.
    EXPECT_NE(dynamic.find("[$ORIGIN/lib]"), std::string::npos) << dynamic;
    const std::string libraries = commandOutput("ldd " + kProgram);
    // Checks which copy the loader really picks, not just that the run path is recorded.
    EXPECT_NE(libraries.find(std::string(POS_BUNDLE_DIR) + "/lib/libposcore.so"), std::string::npos)
        << libraries;
}

}  // namespace
}  // namespace pos
