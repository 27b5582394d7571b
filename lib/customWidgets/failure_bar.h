#pragma once

#include <gtkmm.h>

#include <string>

namespace pos {

// Says above what is still shown that something could not be read or fetched, with the reason
// for whoever supports the shop (the path and the system's words) and a retry. Its widgets are
// named after the bar: "<name>Bar", "<name>Reason", "<name>Retry".
class FailureBar : public Gtk::Box {
  public:
    explicit FailureBar(const std::string& name);

    void showFailure(const std::string& message, const std::string& reason, bool canRetry = true);
    sigc::signal<void()>& signalRetry() { return retry_; }

  private:
    Gtk::Box texts_{Gtk::ORIENTATION_VERTICAL, 4};
    Gtk::Label message_;
    Gtk::Label reason_;
    Gtk::Button retryButton_;
    sigc::signal<void()> retry_;
};

}  // namespace pos
