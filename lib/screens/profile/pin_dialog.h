#pragma once

#include <gtkmm.h>

#include "async/clock.h"
#include "async/task.h"
#include "engine/screen.h"
#include "models/splash/user.h"

namespace pos {

// Asks for the PIN of the cashier who is to sell from now on. It closes with true once the
// switch is made; a wrong PIN keeps it open and the cashier unchanged, and while too many wrong
// PINs lock the switch it says how long is left instead of checking.
class PinDialog : public Gtk::Box, public Screen {
  public:
    explicit PinDialog(User cashier);
    ~PinDialog() override;

    const User& cashier() const { return cashier_; }
    std::string message() const { return message_.get_text(); }
    bool checking() const { return spinner_.get_visible(); }

  protected:
    void onAttached() override;
    void onDetached() override;
    void on_map() override;

  private:
    void showState();
    void onOk();
    Task<void> check(std::string pin);
    // Keeps the time left on screen while the switch is locked.
    void tick();

    User cashier_;
    Gtk::Label title_;
    Gtk::Entry entry_;
    Gtk::Box status_{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Spinner spinner_;
    Gtk::Label message_;
    Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 12};
    Gtk::Button cancel_;
    Gtk::Button ok_;
    Timer ticker_;
    bool tickerArmed_ = false;
    // The last outcome shown below the entry, until the state says more.
    std::string said_;
};

}  // namespace pos
