// Start-up time of the whole till process, beside a bare GTK 3 window in the same environment:
// from the start of the process to the first splash frame, and to the login screen drawn with
// the demo back office answering at once. Run it under an X display (xvfb-run), as a cashier's
// desktop would; give the run count as the first argument (default 15).
//
// Each till run gets a fresh data folder (nobody logged in, so the splash leads to the login
// screen) and a configuration pointing at the back office. The till prints a line and closes
// once the named screen is drawn (RALMOPOS_QUIT_AT_SCREEN).

#include <glib.h>
#include <gtk/gtk.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/backoffice_process.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kTill = std::string(POS_BUNDLE_DIR) + "/ralmopos_app";

// The bare window: an application with one 1280x720 window and a header bar, as the runner
// makes it, which says when it has drawn its first frame and closes.
gboolean bareDrawn(GtkWidget* window, cairo_t*, gpointer) {
    static bool reported = false;
    if (!reported) {
        reported = true;
        std::printf("screen bare drawn\n");
        std::fflush(stdout);
        gtk_window_close(GTK_WINDOW(window));
    }
    return FALSE;
}

void bareActivate(GApplication* application, gpointer) {
    GtkWidget* window = gtk_application_window_new(GTK_APPLICATION(application));
    GtkWidget* bar = gtk_header_bar_new();
    gtk_header_bar_set_title(GTK_HEADER_BAR(bar), "bare");
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
    gtk_widget_show(bar);
    gtk_window_set_titlebar(GTK_WINDOW(window), bar);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
    g_signal_connect_after(window, "draw", G_CALLBACK(bareDrawn), nullptr);
    gtk_widget_show(window);
}

int runBareWindow() {
    GtkApplication* application =
        gtk_application_new("com.example.StartupBenchBare", G_APPLICATION_NON_UNIQUE);
    g_signal_connect(application, "activate", G_CALLBACK(bareActivate), nullptr);
    const int status = g_application_run(G_APPLICATION(application), 0, nullptr);
    g_object_unref(application);
    return status;
}

// Starts the program and returns the milliseconds until it printed "screen <name> drawn", or
// a negative value when it ended without printing it.
double timeToScreen(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& name) {
    std::vector<gchar*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv) {
        args.push_back(const_cast<gchar*>(arg.c_str()));
    }
    args.push_back(nullptr);
    gchar** environment = g_get_environ();
    for (const auto& entry : env) {
        const auto equals = entry.find('=');
        environment = g_environ_setenv(environment, entry.substr(0, equals).c_str(),
                                       entry.substr(equals + 1).c_str(), TRUE);
    }
    GPid pid = 0;
    gint out = -1;
    GError* error = nullptr;
    const auto started = Clock::now();
    const bool spawned =
        g_spawn_async_with_pipes(nullptr, args.data(), environment, G_SPAWN_DO_NOT_REAP_CHILD,
                                 nullptr, nullptr, &pid, nullptr, &out, nullptr, &error);
    g_strfreev(environment);
    if (!spawned) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0].c_str(), error->message);
        g_error_free(error);
        return -1;
    }
    const std::string wanted = "screen " + name + " drawn\n";
    std::string seen;
    double elapsed = -1;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(out, buffer, sizeof buffer)) > 0) {
        seen.append(buffer, static_cast<std::size_t>(got));
        if (elapsed < 0 && seen.find(wanted) != std::string::npos) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        }
    }
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    g_spawn_close_pid(pid);
    return elapsed;
}

struct Figures {
    std::vector<double> runs;

    double median() {
        std::sort(runs.begin(), runs.end());
        return runs.empty() ? 0 : runs[runs.size() / 2];
    }
    double best() { return runs.empty() ? 0 : *std::min_element(runs.begin(), runs.end()); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--bare") {
        return runBareWindow();
    }
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (!g_getenv("DISPLAY")) {
        std::fprintf(stderr, "startup_bench needs an X display (run it under xvfb-run)\n");
        return 2;
    }
    g_autofree gchar* self = g_file_read_link("/proc/self/exe", nullptr);

    pos::test::BackofficeProcess office;
    pos::test::TempDir folder;
    const auto config = folder / "ralmopos.conf";
    std::ofstream(config) << "[server]\nbase_url = " << office.url()
                          << "\napi_credential = " << pos::test::BackofficeProcess::kApiCredential
                          << "\n";

    Figures bare, splash, login;
    for (int run = 0; run < count; ++run) {
        // A fresh data folder per till run: nobody is logged in.
        auto till = [&](const std::string& screen) {
            const auto data = folder / (screen + "-" + std::to_string(run));
            return std::vector<std::string>{"RALMOPOS_CONFIG=" + config.string(),
                                            "RALMOPOS_DATA_DIR=" + data.string(),
                                            "RALMOPOS_QUIT_AT_SCREEN=" + screen};
        };
        auto add = [](Figures& figures, double ms) {
            if (ms >= 0) {
                figures.runs.push_back(ms);
            }
        };
        add(bare, timeToScreen({self, "--bare"}, {}, "bare"));
        add(splash, timeToScreen({kTill}, till("SplashPage"), "SplashPage"));
        add(login, timeToScreen({kTill}, till("LoginPage"), "LoginPage"));
    }

    const double bareMedian = bare.median();
    std::printf("start-up, median of %d runs (best in brackets), process start to frame drawn\n",
                count);
    std::printf("  %-22s %7.1f ms (%.1f)\n", "bare GTK 3 window", bareMedian, bare.best());
    // Best runs too: on a busy machine they show the programs' own cost more steadily.
    const double bestFloor = bare.best();
    auto line = [&](const char* what, Figures& figures) {
        std::printf("  %-22s %7.1f ms (%.1f)  %.2fx the bare window (best %.2fx)\n", what,
                    figures.median(), figures.best(),
                    bareMedian > 0 ? figures.median() / bareMedian : 0,
                    bestFloor > 0 ? figures.best() / bestFloor : 0);
    };
    line("till, first splash", splash);
    line("till, login screen", login);
    if (splash.runs.size() != static_cast<std::size_t>(count) ||
        login.runs.size() != static_cast<std::size_t>(count)) {
        std::printf("  (%zu splash and %zu login runs did not reach their screen)\n",
                    count - splash.runs.size(), count - login.runs.size());
    }
    return 0;
}
