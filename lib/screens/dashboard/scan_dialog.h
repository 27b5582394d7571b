#pragma once

#include <gtkmm.h>

#include "engine/screen.h"

#include <string>

namespace pos {

// Takes what a keyboard-wedge scanner types: the code, then Enter. Closes with the code, or
// with "-1" when the cashier cancels.
class ScanDialog : public Gtk::Box, public Screen {
  public:
    ScanDialog();

  protected:
    void on_map() override;

  private:
    void finish(std::string result);

    Gtk::Label prompt_;
    Gtk::Entry entry_;
    Gtk::Button cancel_{"Cancel"};
    bool finished_ = false;
};

}  // namespace pos
