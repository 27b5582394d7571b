#pragma once

#include <gtkmm.h>

namespace pos {

// The grid, and in the wide layout the cart beside it: the grid takes the window width / 1.8,
// the cart the rest. Otherwise the grid takes the whole width and the cart is not shown.
class ProductArea : public Gtk::Container {
  public:
    ProductArea(Gtk::Widget& grid, Gtk::Widget& cart);
    ~ProductArea() override;

    static int gridWidth(int windowWidth, bool wide);
    bool showsCart() const { return cart_.get_child_visible(); }

  protected:
    void on_size_allocate(Gtk::Allocation& allocation) override;
    void forall_vfunc(gboolean includeInternals, GtkCallback callback,
                      gpointer callbackData) override;
    void on_remove(Gtk::Widget* child) override;
    GType child_type_vfunc() const override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;

  private:
    Gtk::Widget& grid_;
    Gtk::Widget& cart_;
};

}  // namespace pos
