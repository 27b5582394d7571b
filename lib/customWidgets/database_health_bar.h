#pragma once

#include <gtkmm.h>

#include "storage/database/database_health.h"

namespace pos {

// The red bar above every screen while the till's writes fail: it stays until a write works
// again, so a sale kept only in memory is never a surprise.
class DatabaseHealthBar : public Gtk::Box {
  public:
    DatabaseHealthBar();
    ~DatabaseHealthBar() override;

    // Follows this state from now on.
    void watch(DatabaseHealth& health);

  private:
    void refresh();

    DatabaseHealth* health_ = nullptr;
    Gtk::Label text_;
    sigc::connection changed_;
};

}  // namespace pos
