#pragma once

#include <gtkmm.h>

#include <optional>

#include "models/balanceModel/cash_open.h"

namespace pos {

// The selling screen reached once a shop's session has started.
class DashBoard : public Gtk::Box {
  public:
    explicit DashBoard(std::optional<CashOpen> cashOpen);

  private:
    std::optional<CashOpen> cashOpen_;
};

}  // namespace pos
