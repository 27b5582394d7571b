#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "models/product/product.h"
#include "screens/product/product_layout.h"

namespace pos {

class ImageCache;

// The product tiles in rows, for catalogues of any size: only the rows in view have tiles, a
// small pool rebound to other products as the view scrolls. Columns and tile height follow
// the window: 4 columns on a narrow tall window wider than 600, 3 on a wide one, else 2; tile
// width to height 1 - 90 / window width. A finger (or the pointer) dragged across the tiles
// scrolls them; a tap still goes to the tile.
class ProductGrid : public Gtk::Container {
  public:
    using Products = std::vector<std::shared_ptr<Product>>;

    // Columns for a window of the given size.
    using ColumnsRule = int (*)(int windowWidth, int windowHeight);

    explicit ProductGrid(ImageCache& cache, ColumnsRule columns = &columnsFor);
    ~ProductGrid() override;

    static int columnsFor(int windowWidth, int windowHeight);
    static double tileAspect(int windowWidth);

    // The products to show, in order. The scroll position is kept (within the new length).
    void setProducts(Products products);
    // More products after those shown; the tiles in view keep what they show.
    void appendProducts(const Products& more);
    const Products& products() const { return products_; }
    void scrollToTop();

    Glib::RefPtr<Gtk::Adjustment> vadjustment() const { return adjustment_; }
    sigc::signal<void(const std::shared_ptr<Product>&)>& signalTapped() { return tapped_; }

    int columns() const { return columns_; }
    // Tile widgets built so far (the pool), and the tile showing the product at an index.
    std::size_t liveTiles() const { return tiles_.size(); }
    ProductLayout* tileAt(std::size_t index) const;

  protected:
    void on_realize() override;
    void on_unrealize() override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    bool on_scroll_event(GdkEventScroll* event) override;
    void forall_vfunc(gboolean includeInternals, GtkCallback callback,
                      gpointer callbackData) override;
    void on_remove(Gtk::Widget* child) override;
    GType child_type_vfunc() const override;
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int height, int& minimum,
                                              int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;

  private:
    // Sizes that follow from the window and the grid's own width.
    void measure(int width);
    int tileAreaWidth() const;
    std::size_t rowCount() const;
    // Binds the pool to the rows in view, growing it when more rows fit.
    void bindVisible();
    void placeTiles();
    void onScrolled();
    void onDragBegin(double x, double y);
    void onDragUpdate(double dx, double dy);

    ImageCache& cache_;
    ColumnsRule columnsRule_;
    Products products_;
    Glib::RefPtr<Gtk::Adjustment> adjustment_;
    Gtk::Scrollbar scrollbar_;
    Glib::RefPtr<Gtk::GestureDrag> drag_;
    double dragFrom_ = 0;
    bool dragging_ = false;
    std::vector<std::unique_ptr<ProductLayout>> tiles_;
    // The product index each tile shows, or npos.
    std::vector<std::size_t> shown_;
    int columns_ = 2;
    double tileWidth_ = 0;
    double tileHeight_ = 1;
    bool allocating_ = false;
    Glib::RefPtr<Gdk::Window> window_;
    sigc::signal<void(const std::shared_ptr<Product>&)> tapped_;
};

}  // namespace pos
