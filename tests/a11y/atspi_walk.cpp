// Walks the accessibility tree a running process publishes on the accessibility bus, as a
// screen reader sees it, and writes what it finds to a file:
//   control <TAB> id <TAB> role <TAB> name <TAB> path   every control a person can act on
//   live <TAB> politeness <TAB> role <TAB> name           every region announced on change
//   found <TAB> pid                                       the process is on the bus
//   done <TAB> count                                      the walk reached its end
// Usage: pos_atspi_walk <pid> <output file>
// It runs in its own process because a program cannot answer its own bus requests while it
// waits for them.
#include <atspi/atspi.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Generous bounds: the process under test shares a loaded machine with others.
constexpr int kCallTimeoutMs = 60000;
constexpr gint64 kFindAppUs = 90 * G_USEC_PER_SEC;
constexpr int kMaxDepth = 64;

std::string take(gchar* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\n\r") == std::string::npos;
}

bool has(AtspiStateSet* states, AtspiStateType state) {
    return states && atspi_state_set_contains(states, state);
}

int actionCount(AtspiAccessible* node) {
    AtspiAction* action = atspi_accessible_get_action_iface(node);
    if (!action) {
        return 0;
    }
    int count = atspi_action_get_n_actions(action, nullptr);
    g_object_unref(action);
    return count;
}

// Controls a person can act on: buttons, choices, fields, menu entries, and list entries that
// react to activation or selection.
bool isControl(AtspiAccessible* node, AtspiRole role, AtspiStateSet* states) {
    switch (role) {
        case ATSPI_ROLE_PUSH_BUTTON:
        case ATSPI_ROLE_PUSH_BUTTON_MENU:
        case ATSPI_ROLE_TOGGLE_BUTTON:
        case ATSPI_ROLE_RADIO_BUTTON:
        case ATSPI_ROLE_CHECK_BOX:
        case ATSPI_ROLE_COMBO_BOX:
        case ATSPI_ROLE_MENU_ITEM:
        case ATSPI_ROLE_CHECK_MENU_ITEM:
        case ATSPI_ROLE_RADIO_MENU_ITEM:
        case ATSPI_ROLE_SPIN_BUTTON:
        case ATSPI_ROLE_SLIDER:
        case ATSPI_ROLE_ENTRY:
        case ATSPI_ROLE_PASSWORD_TEXT:
        case ATSPI_ROLE_LINK:
        case ATSPI_ROLE_PAGE_TAB:
            return true;
        case ATSPI_ROLE_TEXT:
            return has(states, ATSPI_STATE_EDITABLE);
        case ATSPI_ROLE_LIST_ITEM:
        case ATSPI_ROLE_TABLE_CELL:
        case ATSPI_ROLE_TREE_ITEM:
            return has(states, ATSPI_STATE_FOCUSABLE) || has(states, ATSPI_STATE_SELECTABLE) ||
                   actionCount(node) > 0;
        default:
            return false;
    }
}

class Walker {
  public:
    explicit Walker(std::ofstream& out) : out_(out) {}

    void walk(AtspiAccessible* node, const std::string& parentPath, int index, int depth) {
        ++count_;
        GError* error = nullptr;
        AtspiRole role = atspi_accessible_get_role(node, &error);
        if (error) {
            out_ << "error\t" << parentPath << "\t" << oneLine(error->message) << "\n";
            g_clear_error(&error);
            return;
        }
        AtspiStateSet* states = atspi_accessible_get_state_set(node);
        const bool showing = has(states, ATSPI_STATE_SHOWING) && has(states, ATSPI_STATE_VISIBLE);
        if (depth > 0 && !showing) {
            g_clear_object(&states);
            return;
        }
        const std::string name = oneLine(take(atspi_accessible_get_name(node, nullptr)));
        const std::string id = oneLine(take(atspi_accessible_get_accessible_id(node, nullptr)));
        const std::string roleName = take(atspi_role_get_name(role));
        std::string step = roleName + "[" + std::to_string(index) + "]";
        if (!id.empty()) {
            step += "#" + id;
        }
        if (!name.empty()) {
            step += " '" + name + "'";
        }
        const std::string path = parentPath.empty() ? step : parentPath + " / " + step;
        if (isControl(node, role, states)) {
            out_ << "control\t" << id << "\t" << roleName << "\t" << (isBlank(name) ? "" : name)
                 << "\t" << path << std::endl;
        }
        GHashTable* attributes = atspi_accessible_get_attributes(node, nullptr);
        if (attributes) {
            auto* live = static_cast<const char*>(g_hash_table_lookup(attributes, "live"));
            if (live && std::string(live) != "off") {
                out_ << "live\t" << live << "\t" << roleName << "\t" << name << "\n";
            }
            g_hash_table_unref(attributes);
        }
        g_clear_object(&states);
        if (depth >= kMaxDepth) {
            return;
        }
        const int children = atspi_accessible_get_child_count(node, nullptr);
        for (int i = 0; i < children; ++i) {
            AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr);
            if (child) {
                walk(child, path, i, depth + 1);
                g_object_unref(child);
            }
        }
    }

    int count() const { return count_; }

  private:
    std::ofstream& out_;
    int count_ = 0;
};

AtspiAccessible* findApp(guint pid) {
    const gint64 until = g_get_monotonic_time() + kFindAppUs;
    while (g_get_monotonic_time() < until) {
        AtspiAccessible* desktop = atspi_get_desktop(0);
        const int apps = atspi_accessible_get_child_count(desktop, nullptr);
        for (int i = 0; i < apps; ++i) {
            AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
            if (app && atspi_accessible_get_process_id(app, nullptr) == pid &&
                atspi_accessible_get_child_count(app, nullptr) > 0) {
                g_object_unref(desktop);
                return app;
            }
            g_clear_object(&app);
        }
        g_object_unref(desktop);
        // The process registers itself on its own time; ask again shortly.
        g_usleep(50 * 1000);
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <pid> <output file>\n", argv[0]);
        return 2;
    }
    const auto pid = static_cast<guint>(std::strtoul(argv[1], nullptr, 10));
    std::ofstream out(argv[2]);
    if (!out || atspi_init() < 0) {
        return 2;
    }
    atspi_set_timeout(kCallTimeoutMs, kCallTimeoutMs);
    AtspiAccessible* app = findApp(pid);
    if (!app) {
        out << "missing\t" << pid << "\n";
        return 3;
    }
    out << "found\t" << pid << std::endl;
    Walker walker(out);
    walker.walk(app, "", 0, 0);
    out << "done\t" << walker.count() << "\n";
    g_object_unref(app);
    return 0;
}
