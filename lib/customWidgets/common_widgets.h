#pragma once

#include <gtkmm.h>

#include <string>

namespace pos {

// The two full-panel states a screen shows in place of its content while its request flow
// loads or after it failed. Both return a managed widget for the caller to add to a container.
class CommonWidgets {
  public:
    static constexpr const char* kLoadingText = "Loading ...";
    static constexpr const char* kErrorHeading = "error";

    static Gtk::Widget* showProgressbar();
    static Gtk::Widget* showErrorMessage(const std::string& message);
};

}  // namespace pos
