/*
 * Implements the C interface as GObject types around a C++ plug-in registry. A project collects
 * the entry point and its arguments; creating a view from it runs that entry point at once, with
 * the view as the box to fill. Each view owns one registry, and registrars are small named handles
 * that point into it. The registration functions go through such a handle to mark a plug-in's
 * name, so a view has to exist before a plug-in can be registered with it.
 */
#include "engine/engine_api.h"

#include <sqlite3.h>

#include <memory>

#include "engine/plugin_registry.h"

// Wraps the C++ class in a struct, so that C callers can hold a pointer to it without seeing the
// class.
struct _PosPluginRegistry {
    pos::PluginRegistry registry;
};

// GObject zero-fills new instances, so entryPoint is null until it is set.
struct _PosEngineProject {
    GObject parent_instance;
    gchar** arguments;
    PosEntryPoint entryPoint;
};

G_DEFINE_TYPE(PosEngineProject, pos_engine_project, G_TYPE_OBJECT)

static void pos_engine_project_finalize(GObject* object) {
    g_strfreev(POS_ENGINE_PROJECT(object)->arguments);
    G_OBJECT_CLASS(pos_engine_project_parent_class)->finalize(object);
}

static void pos_engine_project_class_init(PosEngineProjectClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = pos_engine_project_finalize;
}

static void pos_engine_project_init(PosEngineProject* self) {
    // Starts as a vector with just its terminating null, so an entry point run without arguments
    // still gets a valid, empty list.
    self->arguments = g_new0(gchar*, 1);
}

PosEngineProject* pos_engine_project_new(void) {
    return POS_ENGINE_PROJECT(g_object_new(POS_TYPE_ENGINE_PROJECT, nullptr));
}

void pos_engine_project_set_entrypoint(PosEngineProject* project, PosEntryPoint entry_point) {
    g_return_if_fail(POS_IS_ENGINE_PROJECT(project));
    project->entryPoint = entry_point;
}

void pos_engine_project_set_entrypoint_arguments(PosEngineProject* project, char** arguments) {
    g_return_if_fail(POS_IS_ENGINE_PROJECT(project));
    g_strfreev(project->arguments);
    // A null argument resets the list to the empty vector, which keeps the field non-null.
    project->arguments = arguments ? g_strdupv(arguments) : g_new0(gchar*, 1);
}

struct _PosEngineView {
    GtkBox parent_instance;
    PosPluginRegistry* registry;
};

G_DEFINE_TYPE(PosEngineView, pos_engine_view, GTK_TYPE_BOX)

static void pos_engine_view_finalize(GObject* object) {
    // Child widgets are dropped at dispose, which comes before finalize, so the registry is still
    // there while they are torn down.
    delete POS_ENGINE_VIEW(object)->registry;
    G_OBJECT_CLASS(pos_engine_view_parent_class)->finalize(object);
}

// The runner gives the view the keyboard focus, and a focusable container keeps Tab to
// itself: keyboard travel goes on into the screens, and stops on the view only when they have
// nothing to focus.
static gboolean pos_engine_view_focus(GtkWidget* widget, GtkDirectionType direction) {
    // The returned list is a fresh copy, but its widgets are borrowed: g_list_free releases the
    // links alone.
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    gboolean moved = FALSE;
    // Stops at the first child that takes the focus; a later one would otherwise take it away
    // again.
    for (GList* child = children; child && !moved; child = child->next) {
        moved = gtk_widget_child_focus(GTK_WIDGET(child->data), direction);
    }
    g_list_free(children);
    return moved || GTK_WIDGET_CLASS(pos_engine_view_parent_class)->focus(widget, direction);
}

static void pos_engine_view_class_init(PosEngineViewClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = pos_engine_view_finalize;
    GTK_WIDGET_CLASS(klass)->focus = pos_engine_view_focus;
}

static void pos_engine_view_init(PosEngineView* self) {
    self->registry = new PosPluginRegistry();
    gtk_widget_set_can_focus(GTK_WIDGET(self), TRUE);
}

PosEngineView* pos_engine_view_new(PosEngineProject* project) {
    g_return_val_if_fail(POS_IS_ENGINE_PROJECT(project), nullptr);
    // Like other new widgets, the view carries a floating reference, which the container it is
    // added to takes over.
    auto* view = POS_ENGINE_VIEW(
        g_object_new(POS_TYPE_ENGINE_VIEW, "orientation", GTK_ORIENTATION_VERTICAL, nullptr));
    if (project->entryPoint) {
        // Runs before the view is returned, so the caller can fetch the registry only once the
        // entry point is done. The vector stays the project's property.
        project->entryPoint(GTK_BOX(view), project->arguments);
    }
    return view;
}

PosPluginRegistry* pos_engine_view_get_registry(PosEngineView* view) {
    g_return_val_if_fail(POS_IS_ENGINE_VIEW(view), nullptr);
    return view->registry;
}

// The name is the registrar's own copy, but the registry is borrowed from the view and no
// reference is taken: a registrar must not be used once its view is gone.
struct _PosPluginRegistrar {
    GObject parent_instance;
    gchar* name;
    PosPluginRegistry* registry;
};

G_DEFINE_TYPE(PosPluginRegistrar, pos_plugin_registrar, G_TYPE_OBJECT)

static void pos_plugin_registrar_finalize(GObject* object) {
    g_free(POS_PLUGIN_REGISTRAR(object)->name);
    G_OBJECT_CLASS(pos_plugin_registrar_parent_class)->finalize(object);
}

static void pos_plugin_registrar_class_init(PosPluginRegistrarClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = pos_plugin_registrar_finalize;
}

static void pos_plugin_registrar_init(PosPluginRegistrar*) {}

PosPluginRegistrar* pos_plugin_registry_get_registrar_for_plugin(PosPluginRegistry* registry,
                                                                 const gchar* name) {
    g_return_val_if_fail(registry != nullptr && name != nullptr, nullptr);
    auto* registrar = POS_PLUGIN_REGISTRAR(g_object_new(POS_TYPE_PLUGIN_REGISTRAR, nullptr));
    registrar->name = g_strdup(name);
    registrar->registry = registry;
    return registrar;
}

// The string belongs to the registrar and must not be freed by the caller.
const gchar* pos_plugin_registrar_get_name(PosPluginRegistrar* registrar) {
    g_return_val_if_fail(POS_IS_PLUGIN_REGISTRAR(registrar), nullptr);
    return registrar->name;
}

gchar** pos_plugin_registry_list_registered(PosPluginRegistry* registry) {
    g_return_val_if_fail(registry != nullptr, nullptr);
    const auto& names = registry->registry.registered();
    // One slot more than there are names: two names take three slots, and the zeroed last one ends
    // the vector.
    gchar** list = g_new0(gchar*, names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        list[i] = g_strdup(names[i].c_str());
    }
    return list;
}

void printing_plugin_register_with_registrar(PosPluginRegistrar* registrar) {
    g_return_if_fail(POS_IS_PLUGIN_REGISTRAR(registrar));
    registrar->registry->registry.markRegistered(registrar->name);
}

void sqlite3_libs_plugin_register_with_registrar(PosPluginRegistrar* registrar) {
    g_return_if_fail(POS_IS_PLUGIN_REGISTRAR(registrar));
    // The library is started before the name is marked, so a failed start leaves the plug-in off
    // the registered list. Repeating the call after a success does nothing.
    if (sqlite3_initialize() != SQLITE_OK) {
        g_debug("SQLite library failed to initialise");
        return;
    }
    registrar->registry->registry.markRegistered(registrar->name);
}
