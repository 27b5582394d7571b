/*
 * Makes a label report live-region attributes to assistive technologies. The politeness is stored
 * as data on the GTK widget, and a subclass of the label accessible reads it back each time its
 * attributes are asked for. The accessible type must be set on the widget class before the
 * accessible is first created, which setPoliteness() does.
 */
#include "engine/live_label.h"

#include <gtk/gtk-a11y.h>

namespace pos {
namespace {

// The stored pointer is neither copied nor freed, so the values under this key must be static
// strings, as politenessText() returns.
constexpr const char* kPolitenessKey = "pos-live-politeness";

const char* politenessText(Politeness politeness) {
    return politeness == Politeness::assertive ? "assertive" : "polite";
}

struct LiveLabelAccessible {
    GtkLabelAccessible parent;
};

struct LiveLabelAccessibleClass {
    GtkLabelAccessibleClass parent;
};

GType liveLabelAccessibleType();
gpointer parentClass = nullptr;

// Whoever frees the set also frees each name and value with g_free, hence the heap copies.
// Prepending makes a new head, so callers must keep the returned set.
AtkAttributeSet* addAttribute(AtkAttributeSet* set, const char* name, const char* value) {
    auto* attribute = g_new(AtkAttribute, 1);
    attribute->name = g_strdup(name);
    attribute->value = g_strdup(value);
    return g_slist_prepend(set, attribute);
}

AtkAttributeSet* liveAttributes(AtkObject* object) {
    AtkAttributeSet* set = ATK_OBJECT_CLASS(parentClass)->get_attributes(object);
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(object));
    const auto* live =
        widget ? static_cast<const char*>(g_object_get_data(G_OBJECT(widget), kPolitenessKey))
               : nullptr;
    // An accessible can outlive its widget; then, or with no politeness stored, the parent's
    // attributes go back unchanged.
    if (live) {
        set = addAttribute(set, "live", live);
        set = addAttribute(set, "container-live", live);
        // The whole text is read, not just the part that changed.
        set = addAttribute(set, "atomic", "true");
        set = addAttribute(set, "container-atomic", "true");
    }
    return set;
}

GType liveLabelAccessibleType() {
    // A GType name can be registered only once per process, so the static runs this a single time.
    static const GType type = [] {
        const GTypeInfo info{
            .class_size = sizeof(LiveLabelAccessibleClass),
            .base_init = nullptr,
            .base_finalize = nullptr,
            .class_init =
                [](gpointer klass, gpointer) {
                    parentClass = g_type_class_peek_parent(klass);
                    ATK_OBJECT_CLASS(klass)->get_attributes = liveAttributes;
                },
            .class_finalize = nullptr,
            .class_data = nullptr,
            .instance_size = sizeof(LiveLabelAccessible),
            .n_preallocs = 0,
            .instance_init = nullptr,
            .value_table = nullptr,
        };
        return g_type_register_static(GTK_TYPE_LABEL_ACCESSIBLE, "PosLiveLabelAccessible", &info,
                                      GTypeFlags(0));
    }();
    return type;
}

}  // namespace

LiveLabel::LiveLabel(Politeness politeness)
    : Glib::ObjectBase("PosLiveLabel"), politeness_(politeness) {
    // Our own label type, so only live labels get the live accessible.
    gtk_widget_class_set_accessible_type(GTK_WIDGET_GET_CLASS(gobj()), liveLabelAccessibleType());
    setPoliteness(politeness);
}

void LiveLabel::setPoliteness(Politeness politeness) {
    politeness_ = politeness;
    g_object_set_data(G_OBJECT(gobj()), kPolitenessKey,
                      const_cast<char*>(politenessText(politeness)));
    get_accessible()->set_role(politeness == Politeness::assertive ? Atk::ROLE_NOTIFICATION
                                                                   : Atk::ROLE_STATUSBAR);
}

}  // namespace pos
