#pragma once

#include <gtkmm.h>

#include <memory>
#include <string>

#include "customWidgets/image_view.h"
#include "models/product/product.h"

namespace pos {

class ImageCache;

// One product tile: picture, name and price line on a white card. Grids keep a few of these
// and bind them to whichever products are in view.
class ProductLayout : public Gtk::Button {
  public:
    static constexpr int kImageHeight = 130;

    // Pictures load through the given cache.
    explicit ProductLayout(ImageCache& cache);

    // Shows the product; the picture is only fetched anew when its address changed.
    void setProduct(std::shared_ptr<Product> product);
    const std::shared_ptr<Product>& product() const { return product_; }
    // Re-reads the texts of the record (its price may have changed).
    void refresh();

    // The session currency around the unit price, then "/" and the unit name when there is one.
    static std::string priceLine(const Product& product);

    const Gtk::Label& nameLabel() const { return name_; }
    const Gtk::Label& priceLabel() const { return price_; }

  private:
    ImageCache& cache_;
    std::shared_ptr<Product> product_;
    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Box imageSlot_{Gtk::ORIENTATION_VERTICAL};
    std::unique_ptr<ImageView> image_;
    Gtk::Label name_;
    Gtk::Label price_;
};

}  // namespace pos
