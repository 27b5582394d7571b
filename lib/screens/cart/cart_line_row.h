#pragma once

#include <gtkmm.h>

#include <string>

#include "models/product/product.h"

namespace pos {

// One cart line in the list: name, quantity times price with the discount, and the amount.
// Texts are only set when they changed, so a pad key redraws the edited row alone.
class CartLineRow : public Gtk::Button {
  public:
    CartLineRow();

    void bind(const Product& line, bool selected);

    // "3 * 12/Unit" and, with a discount, "with 10%".
    static std::string quantityText(const Product& line);
    static std::string discountText(const Product& line);
    // The line amount with two decimals and the session currency.
    static std::string amountText(const Product& line);

    const Gtk::Label& nameLabel() const { return name_; }
    const Gtk::Label& quantityLabel() const { return quantity_; }
    const Gtk::Label& discountLabel() const { return discount_; }
    const Gtk::Label& amountLabel() const { return amount_; }

  private:
    static void setIfChanged(Gtk::Label& label, const std::string& text);

    Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 4};
    Gtk::Box figures_{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Label name_;
    Gtk::Label quantity_;
    Gtk::Label discount_;
    Gtk::Label amount_;
    bool selected_ = false;
};

}  // namespace pos
