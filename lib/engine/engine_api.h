#pragma once

// The C interface through which the runner starts the till library in its window: a project for
// the library, its entry-point arguments, the view that runs it, and the view's plug-in registry.

#include <gtk/gtk.h>

G_BEGIN_DECLS

#define POS_TYPE_ENGINE_PROJECT (pos_engine_project_get_type())
G_DECLARE_FINAL_TYPE(PosEngineProject, pos_engine_project, POS, ENGINE_PROJECT, GObject)

#define POS_TYPE_ENGINE_VIEW (pos_engine_view_get_type())
G_DECLARE_FINAL_TYPE(PosEngineView, pos_engine_view, POS, ENGINE_VIEW, GtkBox)

#define POS_TYPE_PLUGIN_REGISTRAR (pos_plugin_registrar_get_type())
G_DECLARE_FINAL_TYPE(PosPluginRegistrar, pos_plugin_registrar, POS, PLUGIN_REGISTRAR, GObject)

typedef struct _PosPluginRegistry PosPluginRegistry;

// What the view runs: the library's entry point, given the view and the entry-point arguments
// (a NULL-terminated vector the entry point does not keep).
typedef void (*PosEntryPoint)(GtkBox* view, char** arguments);

PosEngineProject* pos_engine_project_new(void);
void pos_engine_project_set_entrypoint(PosEngineProject* project, PosEntryPoint entry_point);
// Copies the NULL-terminated vector; the library's entry point receives it.
void pos_engine_project_set_entrypoint_arguments(PosEngineProject* project, char** arguments);

// Creates the view and runs the project's entry point in it (none set: an empty view).
PosEngineView* pos_engine_view_new(PosEngineProject* project);
PosPluginRegistry* pos_engine_view_get_registry(PosEngineView* view);

// A new reference to the registrar of the named plug-in; release it with g_object_unref.
PosPluginRegistrar* pos_plugin_registry_get_registrar_for_plugin(PosPluginRegistry* registry,
                                                                 const gchar* name);
const gchar* pos_plugin_registrar_get_name(PosPluginRegistrar* registrar);

// The native plug-ins the runner registers: receipt printing and the in-process SQLite library.
void printing_plugin_register_with_registrar(PosPluginRegistrar* registrar);
void sqlite3_libs_plugin_register_with_registrar(PosPluginRegistrar* registrar);

// Names of the plug-ins registered with the view so far, for diagnostics and tests (a new
// NULL-terminated vector; free with g_strfreev).
gchar** pos_plugin_registry_list_registered(PosPluginRegistry* registry);

G_END_DECLS
