/*
 * Runs a GTK application whose window holds the engine view. The command-line handler stores the
 * arguments, registers the application and activates it; activation builds the window, then
 * creates the view from a project that carries those arguments. They must therefore be stored
 * before activation, and they are freed on dispose.
 */
#include "my_application.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "engine/engine_api.h"
#include "main.h"

// The argument vector is owned by the instance and null-terminated; it is null until the command
// line has been handled, as GObject zero-fills new instances.
struct _MyApplication {
    GtkApplication parent_instance;
    char** entrypoint_arguments;
};

// Generates my_application_get_type and my_application_parent_class, and expects the class_init
// and init functions below under exactly these names, even though init is empty.
G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

static void register_plugins(PosPluginRegistry* registry) {
    // The device-identifier plug-in is left out: nothing in the till asks for it.
    g_autoptr(PosPluginRegistrar) printing =
        pos_plugin_registry_get_registrar_for_plugin(registry, "printing");
    printing_plugin_register_with_registrar(printing);
    g_autoptr(PosPluginRegistrar) sqlite =
        pos_plugin_registry_get_registrar_for_plugin(registry, "sqlite3_libs");
    sqlite3_libs_plugin_register_with_registrar(sqlite);
}

// False only on an X11 screen whose window manager is not GNOME Shell; the window then gets a
// plain title and leaves its frame to the window manager. On Wayland the screen is not an X11 one,
// so the answer is TRUE.
static gboolean use_header_bar(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
    GdkScreen* screen = gtk_window_get_screen(window);
    if (GDK_IS_X11_SCREEN(screen)) {
        const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
        return g_strcmp0(wm_name, "GNOME Shell") == 0;
    }
#endif
    return TRUE;
}

// The usual window, made smaller on a counter screen smaller than it so that no control lies
// beyond the screen's edge.
static void set_fitting_default_size(GtkWindow* window, int width, int height) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // A display may name no primary monitor, as on Wayland; the first one then stands in. With no
    // monitor at all the requested size is kept.
    if (!monitor && gdk_display_get_n_monitors(display) > 0) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor) {
        GdkRectangle area;
        // The work area leaves out space reserved by panels. With 1024x600 available, a request
        // for 1280x720 becomes 1024x600; on a larger screen it stays as it is.
        gdk_monitor_get_workarea(monitor, &area);
        width = MIN(width, area.width);
        height = MIN(height, area.height);
    }
    gtk_window_set_default_size(window, width, height);
}

static void my_application_activate(GApplication* application) {
    MyApplication* self = MY_APPLICATION(application);
    GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

    if (use_header_bar(window)) {
        GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
        gtk_widget_show(GTK_WIDGET(header_bar));
        gtk_header_bar_set_title(header_bar, "ralmopos_app");
        gtk_header_bar_set_show_close_button(header_bar, TRUE);
        // GTK wants a custom title bar set before the window is realized, so this comes ahead of
        // showing it.
        gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
    } else {
        gtk_window_set_title(window, "ralmopos_app");
    }

    set_fitting_default_size(window, 1280, 720);
    gtk_widget_show(GTK_WIDGET(window));

    g_autoptr(PosEngineProject) project = pos_engine_project_new();
    pos_engine_project_set_entrypoint(project, pos_run_entry_point);
    pos_engine_project_set_entrypoint_arguments(project, self->entrypoint_arguments);

    PosEngineView* view = pos_engine_view_new(project);
    gtk_widget_show(GTK_WIDGET(view));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

    register_plugins(pos_engine_view_get_registry(view));

    // Sends key presses to the view from the start, without a click first.
    gtk_widget_grab_focus(GTK_WIDGET(view));
}

// Returning TRUE tells GApplication that the command line is fully handled, so its own option
// parsing does not run. With no arguments the stored vector is empty, not null.
static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                                  int* exit_status) {
    MyApplication* self = MY_APPLICATION(application);
    // The program name is not an argument of the library.
    self->entrypoint_arguments = g_strdupv(*arguments + 1);

    g_autoptr(GError) error = nullptr;
    // Registration runs the startup handler and has to succeed before activation; on failure the
    // process ends with status 1 and no window.
    if (!g_application_register(application, nullptr, &error)) {
        g_warning("Failed to register: %s", error->message);
        *exit_status = 1;
        return TRUE;
    }

    g_application_activate(application);
    *exit_status = 0;
    return TRUE;
}

static void my_application_startup(GApplication* application) {
    G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
}

static void my_application_shutdown(GApplication* application) {
    G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
    MyApplication* self = MY_APPLICATION(object);
    // Dispose can run more than once; clearing the pointer makes a repeat harmless.
    g_clear_pointer(&self->entrypoint_arguments, g_strfreev);
    G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
    G_APPLICATION_CLASS(klass)->activate = my_application_activate;
    G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
    G_APPLICATION_CLASS(klass)->startup = my_application_startup;
    G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
    G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication* self) {}

// With the non-unique flag each launch is an instance of its own, instead of activating one
// already running. The caller owns the returned reference.
MyApplication* my_application_new() {
    return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id",
                                       "com.tillvane.linux.ralmopos_app", "flags",
                                       G_APPLICATION_NON_UNIQUE, nullptr));
}
