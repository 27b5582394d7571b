/*
 * Reads this process's own widgets the way a screen reader does, by starting a helper program that
 * queries them over the accessibility bus. The bridge is switched on once, widget names are copied
 * onto the accessible objects, and the helper gets this process's id and an output file. While it
 * runs, the main loop here must keep turning, because the helper's questions are answered from it.
 * Afterwards the tab-separated lines in the file become controls, live regions or problem text,
 * and a closing "done" line marks the walk as complete.
 */
#include "accessibility_walk.h"

#include <atk-bridge.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "main_loop_until.h"

namespace pos::test {
namespace {

// A walk of a busy screen on a loaded machine can take long; a hang still ends.
constexpr std::chrono::minutes kWalkBound{2};

// Empty fields between tabs are kept, so a control with an empty name still has its path in the
// right place. A trailing empty field is dropped, which the caller makes up for by resizing.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> result;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) {
        result.push_back(field);
    }
    return result;
}

// GTK returns the class name for a widget that was never given a name, so a name equal to the type
// name is not used as an id. The list from gtk_container_get_children belongs to the caller, but
// the widgets in it do not, hence g_list_free alone.
void tagWithWidgetNames(GtkWidget* widget) {
    const char* name = gtk_widget_get_name(widget);
    if (name && g_strcmp0(name, G_OBJECT_TYPE_NAME(widget)) != 0) {
        atk_object_set_accessible_id(gtk_widget_get_accessible(widget), name);
    }
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child; child = child->next) {
            tagWithWidgetNames(GTK_WIDGET(child->data));
        }
        g_list_free(children);
    }
}

}  // namespace

std::vector<AccessibleControl> AccessibilityWalk::unnamed() const {
    std::vector<AccessibleControl> result;
    for (const auto& control : controls) {
        if (control.name.empty()) {
            result.push_back(control);
        }
    }
    return result;
}

// Returns the first match or null. The pointer leads into this walk's own vector and is valid only
// while the walk lives unchanged.
const AccessibleControl* AccessibilityWalk::control(const std::string& id) const {
    for (const auto& control : controls) {
        if (control.id == id) {
            return &control;
        }
    }
    return nullptr;
}

std::string AccessibilityWalk::report(const std::string& screen) const {
    std::string text;
    for (const auto& control : unnamed()) {
        text += screen + ": " + control.role + " without a name at " + control.path + "\n";
    }
    return text;
}

bool publishAccessibility() {
    // The static initialiser runs once per process, and its result is kept even when it is a
    // failure; later walks do not try again.
    static const bool published = [] {
        // The screen tests keep the bridge off; a walk needs it.
        setenv("NO_AT_BRIDGE", "0", 1);
        const bool ok = atk_bridge_adaptor_init(nullptr, nullptr) == 0;
        // Put back so that only the bridge's initialisation sees the variable as "0".
        setenv("NO_AT_BRIDGE", "1", 1);
        return ok;
    }();
    return published;
}

AccessibilityWalk walkAccessibility(Gtk::Widget& root) {
    AccessibilityWalk walk;
    if (!publishAccessibility()) {
        walk.problem = "the accessibility bus is not there";
        return walk;
    }
    // The ids must be in place before the helper starts, since it reads them during the walk.
    tagWithWidgetNames(root.gobj());
    flushMainLoop();

    // Not a TempDir: that one is named after the test and would take the test's own folder.
    GError* error = nullptr;
    gchar* folder = g_dir_make_tmp("ralmopos-walk-XXXXXX", &error);
    if (!folder) {
        walk.problem = error->message;
        g_error_free(error);
        return walk;
    }
    const std::string output = std::string(folder) + "/walk.txt";
    // Runs on each return below. The file goes first because g_rmdir removes only an empty folder.
    struct Cleanup {
        gchar* folder;
        std::string file;
        ~Cleanup() {
            g_remove(file.c_str());
            g_rmdir(folder);
            g_free(folder);
        }
    } cleanup{folder, output};
    const std::string pid = std::to_string(getpid());
    const char* argv[] = {POS_ATSPI_WALK, pid.c_str(), output.c_str(), nullptr};
    GPid child = 0;
    // DO_NOT_REAP_CHILD leaves the exit status to the child watch below; without it GLib would
    // collect the child itself.
    if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD,
                       nullptr, nullptr, &child, &error)) {
        walk.problem = error->message;
        g_error_free(error);
        return walk;
    }
    // The child watch writes into this local through a pointer, from inside the main loop run by
    // runUntil.
    struct Exit {
        bool done = false;
        int status = 0;
    } exit;
    g_child_watch_add(
        child,
        [](GPid pid, int status, gpointer data) {
            auto* exit = static_cast<Exit*>(data);
            exit->done = true;
            exit->status = status;
            g_spawn_close_pid(pid);
        },
        &exit);
    // The bridge keeps the objects of widgets that are gone; asked for everything it holds it
    // reads the state of a gone label, gets none, and says so twice. Both are about nothing.
    g_test_log_set_fatal_handler(
        [](const gchar* domain, GLogLevelFlags, const gchar* message, gpointer) -> gboolean {
            // Returning false only keeps the message from aborting the test; any other warning
            // stays fatal as usual.
            const bool goneLabel =
                (g_strcmp0(domain, "Atk") == 0 &&
                 g_str_has_prefix(message, "atk_state_set_contains_state: assertion")) ||
                (g_strcmp0(domain, "GLib-GObject") == 0 &&
                 g_str_has_prefix(message, "g_object_unref: assertion 'G_IS_OBJECT (object)'"));
            return !goneLabel;
        },
        nullptr);
    // Puts back the default handling when the function returns, so the exception does not reach
    // into the rest of the test.
    struct RestoreFatal {
        ~RestoreFatal() { g_test_log_set_fatal_handler(nullptr, nullptr); }
    } restoreFatal;
    // This process answers the walker's questions while it waits.
    const bool ended = runUntil([&] { return exit.done; }, kWalkBound);
    if (!ended) {
        // After the kill the loop runs again so that the child watch can collect the child and
        // record its end.
        kill(child, SIGKILL);
        runUntil([&] { return exit.done; }, kWalkBound);
        walk.problem = "the walk did not end; it had written:\n";
    }
    std::ifstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        auto parts = fields(line);
        // Short lines are padded with empty strings, which makes the indexes up to 4 valid for
        // every kind of line.
        parts.resize(5);
        // After a timeout every line goes into the problem text, to show how far the helper came;
        // otherwise only its own complaints do.
        if (!ended || parts[0] == "error" || parts[0] == "missing") {
            walk.problem += line + "\n";
        }
        if (parts[0] == "control") {
            walk.controls.push_back({parts[1], parts[2], parts[3], parts[4]});
        } else if (parts[0] == "live") {
            walk.live.push_back({parts[1], parts[2], parts[3]});
        } else if (parts[0] == "done") {
            walk.complete = true;
        }
    }
    // Covers a helper that ended without "done" and without an explanation, such as one that
    // crashed.
    if (!walk.complete && walk.problem.empty()) {
        walk.problem = "the walker stopped with status " + std::to_string(exit.status);
    }
    return walk;
}

}  // namespace pos::test
