#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <memory>

#include "customWidgets/failure_bar.h"
#include "engine/screen.h"
#include "flows/flow_services.h"
#include "flows/home/home_bloc.h"
#include "flows/home/shown_products.h"
#include "networking/response.h"
#include "screens/cart/cart_page.h"
#include "screens/home/product_area.h"
#include "screens/product/product_grid.h"

namespace pos {

class CartCountNotifier;
class CategoryProvider;
class ImageCache;

// The first page of the dashboard: the catalogue's products of the selected category at the
// selected price list; a tap adds one to the cart. The sync button downloads the catalogue
// again, the search button opens the search.
class HomePage : public Gtk::Overlay, public Screen {
  public:
    // The products: the dashboard's home tab.
    HomePage(CartCountNotifier& cart, CategoryProvider& categories, FlowServices services,
             ImageCache& images);
    ~HomePage() override;

    // Shows one value of the catalogue flow (the flow's stream calls it).
    void show(const Response<ProductList>& value);

    ProductGrid& grid() { return grid_; }
    CartPage& cartPage() { return cartPage_; }
    void openSearch();
    const ProductArea& area() const { return area_; }
    // "empty", "loading" or "products".
    Glib::ustring shownBody() const { return body_.get_visible_child_name(); }
    // The bar that says a product page failed, above what is shown so far.
    const FailureBar& failureBar() const { return failureBar_; }

  protected:
    void onAttached() override;

  private:
    void scheduleFilter();
    void applyFilter();
    void onTapped(const std::shared_ptr<Product>& product);
    bool placeButtons(Gtk::Widget* widget, Gdk::Rectangle& box);

    CartCountNotifier& cart_;
    CategoryProvider& categories_;
    ImageCache& images_;
    HomeBloc bloc_;
    ProductList catalogue_;
    ShownProducts shown_;
    bool selectionChanged_ = false;
    std::size_t filteredCategory_ = 0;

    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
    FailureBar failureBar_{"productFailure"};
    Gtk::Stack body_;
    Gtk::Box empty_;
    ProductGrid grid_;
    CartPage cartPage_{CartPage::Placement::besideGrid};
    ProductArea area_{grid_, cartPage_};
    Gtk::Box buttons_{Gtk::ORIENTATION_VERTICAL, 10};
    Gtk::Button sync_;
    Gtk::Button search_;

    sigc::connection categoriesChanged_;
    sigc::connection filterIdle_;
};

}  // namespace pos
