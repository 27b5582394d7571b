/*
 * Shows one product of the cart as a button and keeps its labels, spoken name and selected style
 * in step with it. The constructor fixes the layout; bind() can then be called again and again on
 * the same row with whatever line now stands there. The static text makers need no row.
 */
#include "screens/cart/cart_line_row.h"

#include "flows/cart/cart_page_state.h"
#include "helper/number_format.h"
#include "helper/session_currency.h"

namespace pos {
namespace {

constexpr const char* kSelected = "pos-cart-line-selected";

}  // namespace

CartLineRow::CartLineRow() {
    set_relief(Gtk::RELIEF_NONE);
    set_can_focus(false);
    get_accessible()->set_role(Atk::ROLE_LIST_ITEM);
    get_style_context()->add_class("pos-cart-line");
    name_.get_style_context()->add_class("pos-cart-line-name");
    amount_.get_style_context()->add_class("pos-cart-line-amount");
    for (auto* label : {&name_, &quantity_, &discount_}) {
        label->set_xalign(0);
        label->set_ellipsize(Pango::ELLIPSIZE_END);
    }
    figures_.pack_start(quantity_, Gtk::PACK_SHRINK);
    figures_.pack_start(discount_, Gtk::PACK_SHRINK);
    figures_.pack_end(amount_, Gtk::PACK_SHRINK);
    column_.pack_start(name_, Gtk::PACK_SHRINK);
    column_.pack_start(figures_, Gtk::PACK_SHRINK);
    add(column_);
    column_.show_all();
}

void CartLineRow::setIfChanged(Gtk::Label& label, const std::string& text) {
    if (label.get_text() != text) {
        label.set_text(text);
    }
}

// A missing price leaves an empty place after the star, and a missing unit name drops the slash
// too.
std::string CartLineRow::quantityText(const Product& line) {
    std::string text = std::to_string(line.unitCount) + " * " + line.unitPrice.value_or("");
    if (line.uomName) {
        text += "/" + *line.uomName;
    }
    return text;
}

std::string CartLineRow::discountText(const Product& line) {
    return line.discount && !line.discount->empty() ? "with " + *line.discount + "%" : "";
}

std::string CartLineRow::amountText(const Product& line) {
    return SessionCurrency::amountText(twoDecimals(CartPageState::calculateFinalPrice(line)));
}

// The labels are set first because the spoken text is put together from them: 3 at 12 per Unit
// with 10% off is read as the name, "3 * 12/Unit", "with 10%" and the amount. Without a discount
// that part and its comma are left out.
void CartLineRow::bind(const Product& line, bool selected) {
    const std::string name = line.displayName.value_or("");
    setIfChanged(name_, name);
    setIfChanged(quantity_, quantityText(line));
    setIfChanged(discount_, discountText(line));
    setIfChanged(amount_, amountText(line));
    // A screen reader reads the whole line: what, how many at what price, and the amount.
    std::string spoken = name + ", " + quantity_.get_text();
    if (!discount_.get_text().empty()) {
        spoken += ", " + discount_.get_text();
    }
    spoken += ", " + amount_.get_text();
    if (get_accessible()->get_name() != spoken) {
        get_accessible()->set_name(spoken);
    }
    // selected_ starts false, as the row starts without the style, so comparing with it is enough
    // to know whether the class has to change.
    if (selected != selected_) {
        selected_ = selected;
        if (selected) {
            get_style_context()->add_class(kSelected);
        } else {
            get_style_context()->remove_class(kSelected);
        }
    }
}

}  // namespace pos
