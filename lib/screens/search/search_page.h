#pragma once

#include <gtkmm.h>

#include "screens/product/product_grid.h"

namespace pos {

class MyApp;

// Finds products of the stored catalogue by barcode, name or code; a tap adds one to the cart.
// Opens with an empty field over the last results of the search.
class SearchPage : public Gtk::Box {
  public:
    SearchPage();
    ~SearchPage() override;

    // 4 columns on a window wider than 600 or wider than high, else 2.
    static int columnsFor(int windowWidth, int windowHeight);

    Gtk::Entry& field() { return field_; }
    // The hint over the empty field (an entry's own placeholder hides while it has the focus).
    const Gtk::Label& hint() const { return hint_; }
    ProductGrid& grid() { return grid_; }
    bool showsNoProducts() const { return body_.get_visible_child() == &noProducts_; }

  protected:
    void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;
    void on_map() override;

  private:
    void bind(MyApp& app);
    // Shows the search's results at the selected price list.
    void showResults();
    void onTapped(const std::shared_ptr<Product>& product);

    MyApp* app_ = nullptr;
    Gtk::Box appBar_{Gtk::ORIENTATION_HORIZONTAL, 4};
    Gtk::Button back_;
    Gtk::Overlay fieldArea_;
    Gtk::Entry field_;
    Gtk::Label hint_;
    Gtk::Stack body_;
    Gtk::Label noProducts_;
    ProductGrid grid_{nullptr, &SearchPage::columnsFor};
    sigc::connection resultsChanged_;
};

}  // namespace pos
