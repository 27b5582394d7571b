#pragma once

#include <gtkmm.h>

#include <chrono>
#include <string>

#include "async/clock.h"
#include "engine/live_label.h"

namespace pos {

// Black for information and server messages; red for refusals, validation failures and errors;
// the lighter red accent where a screen asks for it.
enum class SnackKind { black, red, redAccent };

// Short messages at the bottom of the window, one at a time: a new one replaces the one showing.
class SnackBarHost : public Gtk::Revealer {
  public:
    static constexpr std::chrono::milliseconds kShowFor{4000};

    explicit SnackBarHost(Clock& clock);

    void showSnackBar(const std::string& text, SnackKind kind = SnackKind::black);
    void removeCurrentSnackBar();
    // Keeps the bar this far above the bottom of the window (a screen's bottom bar).
    void setBottomInset(int pixels);

    bool isShowing() const { return showing_; }
    // The text of the snack bar showing, "" when none is.
    std::string currentText() const;
    SnackKind currentKind() const { return kind_; }

  private:
    Clock& clock_;
    Gtk::Box bar_;
    LiveLabel label_;
    Timer hideTimer_;
    bool showing_ = false;
    SnackKind kind_ = SnackKind::black;
};

}  // namespace pos
