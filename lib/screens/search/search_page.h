#pragma once

#include <gtkmm.h>

#include "customWidgets/app_bar.h"
#include "engine/screen.h"
#include "screens/product/product_grid.h"

namespace pos {

// Finds products of the stored catalogue by barcode, name or code; a tap adds one to the cart.
// Opens with an empty field over the last results of the search.
class SearchPage : public Gtk::Box, public Screen {
  public:
    explicit SearchPage(ImageCache& images);
    ~SearchPage() override;

    // 4 columns on a window wider than 600 or wider than high, else 2.
    static int columnsFor(int windowWidth, int windowHeight);

    Gtk::Entry& field() { return field_; }
    // The hint over the empty field (an entry's own placeholder hides while it has the focus).
    const Gtk::Label& hint() const { return hint_; }
    ProductGrid& grid() { return grid_; }
    bool showsNoProducts() const { return body_.get_visible_child() == &noProducts_; }

  protected:
    void onAttached() override;
    void on_map() override;

  private:
    // Shows the search's results at the selected price list.
    void showResults();
    void onTapped(const std::shared_ptr<Product>& product);

    Gtk::Box appBar_{Gtk::ORIENTATION_HORIZONTAL, 4};
    BackButton back_;
    Gtk::Overlay fieldArea_;
    Gtk::Entry field_;
    Gtk::Label hint_;
    Gtk::Stack body_;
    Gtk::Label noProducts_;
    ProductGrid grid_;
};

}  // namespace pos
