/*
 * Fills a tile button from a product record: setProduct replaces the picture if its address
 * differs, stores the record and lets refresh write the texts. Both compare before they change a
 * widget, which keeps rebinding during a scroll cheap. A null product leaves the name and price
 * empty.
 */
#include "screens/product/product_layout.h"

#include <utility>

#include "helper/session_currency.h"

namespace pos {

ProductLayout::ProductLayout(ImageCache& cache) : cache_(cache) {
    set_name("productTile");
    set_relief(Gtk::RELIEF_NONE);
    get_style_context()->add_class("pos-product-tile");
    imageSlot_.set_size_request(-1, kImageHeight);
    name_.set_name("productName");
    name_.set_xalign(0.0F);
    name_.set_ellipsize(Pango::ELLIPSIZE_END);
    name_.set_line_wrap(true);
    name_.set_lines(2);
    name_.get_style_context()->add_class("pos-product-name");
    price_.set_name("productPrice");
    price_.set_xalign(0.0F);
    price_.set_ellipsize(Pango::ELLIPSIZE_END);
    price_.get_style_context()->add_class("pos-product-price");
    price_.set_margin_top(8);
    column_.pack_start(imageSlot_, Gtk::PACK_SHRINK);
    column_.pack_start(name_, Gtk::PACK_SHRINK);
    column_.pack_start(price_, Gtk::PACK_SHRINK);
    add(column_);
    column_.show_all();
}

void ProductLayout::setProduct(std::shared_ptr<Product> product) {
    const std::string url = product ? product->imageUrl.value_or("") : "";
    // The first call finds no view and builds one even for an empty address.
    if (!image_ || image_->url() != url) {
        if (image_) {
            // The old view has to leave the slot before the assignment below destroys it.
            imageSlot_.remove(*image_);
        }
        image_ = std::make_unique<ImageView>(url, 0, kImageHeight, cache_);
        imageSlot_.pack_start(*image_, Gtk::PACK_EXPAND_WIDGET);
        image_->show();
    }
    product_ = std::move(product);
    refresh();
}

void ProductLayout::refresh() {
    const std::string name = product_ ? product_->displayName.value_or("") : "";
    const std::string price = product_ ? priceLine(*product_) : "";
    if (name_.get_text() != name) {
        name_.set_text(name);
    }
    if (price_.get_text() != price) {
        price_.set_text(price);
    }
    // The button contains a box instead of a label of its own, so assistive tools are given the
    // product name here.
    get_accessible()->set_name(name);
}

std::string ProductLayout::priceLine(const Product& product) {
    std::string line = SessionCurrency::amountText(product.unitPrice.value_or(""));
    if (product.uomName) {
        line += "/" + *product.uomName;
    }
    return line;
}

}  // namespace pos
