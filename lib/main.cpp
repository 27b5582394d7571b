#include "main.h"

#include <glib-unix.h>
#include <sqlite3.h>

#include "my_app.h"

namespace pos {
namespace {

// A service manager's SIGTERM closes the windows like a cashier would, so the root's shutdown
// drain runs before the program exits.
gboolean closeAllWindows(gpointer) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window; window = window->next) {
        if (GTK_IS_APPLICATION_WINDOW(window->data)) {
            gtk_widget_destroy(GTK_WIDGET(window->data));
        }
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
}

void installStopSignals() {
    static bool installed = false;
    if (!installed) {
        g_unix_signal_add(SIGTERM, closeAllWindows, nullptr);
        g_unix_signal_add(SIGINT, closeAllWindows, nullptr);
        installed = true;
    }
}

}  // namespace

}  // namespace pos

void pos_run_entry_point(GtkBox* view, char** /*arguments: none are used*/) {
    using namespace pos;
    // The database is opened in-process through the SQLite library linked into this one.
    sqlite3_initialize();
    Gtk::Main::init_gtkmm_internals();
    installStopSignals();
    auto* root = Gtk::manage(new MyApp());
    gtk_box_pack_start(view, GTK_WIDGET(root->gobj()), TRUE, TRUE, 0);
}
