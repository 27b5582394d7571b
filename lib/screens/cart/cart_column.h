#pragma once

#include <gtkmm.h>

#include <array>

namespace pos {

// The cart's column: the line list takes the free height above the totals, and the key area
// below them is a third of the window's height. Sizes are worked out here, in the allocation,
// so they follow the window without asking for a size from inside a layout pass.
class CartColumn : public Gtk::Container {
  public:
    CartColumn(Gtk::Widget& lines, Gtk::Widget& totals, Gtk::Widget& keys);
    ~CartColumn() override;

  protected:
    void on_size_allocate(Gtk::Allocation& allocation) override;
    void forall_vfunc(gboolean includeInternals, GtkCallback callback,
                      gpointer callbackData) override;
    void on_remove(Gtk::Widget* child) override;
    GType child_type_vfunc() const override;
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int height, int& minimum,
                                              int& natural) const override;

  private:
    // Lines, totals, keys: top to bottom.
    std::array<Gtk::Widget*, 3> children_;
};

}  // namespace pos
