#pragma once

#include <gtk/gtk.h>

G_BEGIN_DECLS

// The library's entry point: runs the root view MyApp inside the engine view. The runner hands
// it to the engine's project. The arguments are the runner's; none are used.
void pos_run_entry_point(GtkBox* view, char** arguments);

G_END_DECLS
