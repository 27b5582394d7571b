#pragma once

// The accessibility tree of this process as a screen reader reads it over the accessibility
// bus, walked by a helper process while this process keeps answering.

#include <gtkmm.h>

#include <string>
#include <vector>

namespace pos::test {

struct AccessibleControl {
    std::string id;  // the widget name, where the widget has one
    std::string role;
    std::string name;
    std::string path;
};

struct LiveRegion {
    std::string politeness;
    std::string role;
    std::string name;
};

struct AccessibilityWalk {
    bool complete = false;
    std::string problem;  // why the walk did not complete
    std::vector<AccessibleControl> controls;
    std::vector<LiveRegion> live;

    std::vector<AccessibleControl> unnamed() const;
    const AccessibleControl* control(const std::string& id) const;
    // One line per unnamed control, for a failure message.
    std::string report(const std::string& screen) const;
};

// Puts this process's widgets on the accessibility bus (once per process).
bool publishAccessibility();

// Walks every window of this process; the widgets below `root` carry their widget names as
// accessible ids so that a finding points at the widget.
AccessibilityWalk walkAccessibility(Gtk::Widget& root);

}  // namespace pos::test
