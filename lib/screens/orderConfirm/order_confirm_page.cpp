/*
 * Builds the screen that confirms an order and leads on to the next sale or to the receipt. The
 * constructor lays out the widgets and connects the buttons, while onAttached() fills in the
 * texts, which need the screen's context. Buttons and shortcuts end in the same two methods,
 * onNewOrder() and onInvoice(). The order line and the receipt both use the first entry of
 * order_.orders, which may be unset or empty.
 */
#include "screens/orderConfirm/order_confirm_page.h"

#include <memory>
#include <optional>
#include <utility>

#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "providers/user_provider.h"
#include "screens/dashboard/dash_board.h"
#include "screens/invoice/invoice_print_page.h"

namespace pos {
namespace {

constexpr int kCheckSize = 90;

}  // namespace

// Customer and order are taken by value and moved in, so the page does not depend on the screen it
// came from.
OrderConfirmPage::OrderConfirmPage(Customer customer, OrderModel order)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      customer_(std::move(customer)),
      order_(std::move(order)) {
    set_name("OrderConfirmPage");
    get_style_context()->add_class("pos-order-confirm");
    content_.set_halign(Gtk::ALIGN_CENTER);
    content_.set_valign(Gtk::ALIGN_CENTER);
    content_.set_vexpand(true);

    check_.set_name("orderConfirmCheck");
    check_.set_from_icon_name("object-select-symbolic", Gtk::ICON_SIZE_DIALOG);
    // The pixel size overrides the dialog icon size given just before.
    check_.set_pixel_size(kCheckSize);
    check_.get_style_context()->add_class("pos-order-confirm-check");
    cashier_.set_name("orderConfirmCashier");
    cashier_.get_style_context()->add_class("pos-order-confirm-cashier");
    customerLine_.set_name("orderConfirmCustomer");
    orderLine_.set_name("orderConfirmOrderId");
    orderLine_.set_line_wrap(true);
    orderLine_.set_justify(Gtk::JUSTIFY_CENTER);

    newOrder_.set_name("newOrderButton");
    newOrder_.get_style_context()->add_class("pos-accent-button");
    newOrder_.signal_clicked().connect(sigc::mem_fun(*this, &OrderConfirmPage::onNewOrder));
    invoice_.set_name("invoiceButton");
    invoice_.get_style_context()->add_class("pos-order-confirm-invoice");
    invoice_.signal_clicked().connect(sigc::mem_fun(*this, &OrderConfirmPage::onInvoice));
    buttons_.set_halign(Gtk::ALIGN_CENTER);
    // Both buttons get the width of the wider one, however long the translated labels are.
    buttons_.set_homogeneous(true);
    buttons_.pack_start(newOrder_, Gtk::PACK_EXPAND_WIDGET);
    buttons_.pack_start(invoice_, Gtk::PACK_EXPAND_WIDGET);

    content_.pack_start(check_, Gtk::PACK_SHRINK);
    content_.pack_start(cashier_, Gtk::PACK_SHRINK);
    content_.pack_start(customerLine_, Gtk::PACK_SHRINK);
    content_.pack_start(orderLine_, Gtk::PACK_SHRINK);
    content_.pack_start(buttons_, Gtk::PACK_SHRINK);
    pack_start(content_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
}

void OrderConfirmPage::onAttached() {
    // Without a selected user the line stays empty; a user without a name still gets the label.
    const auto& cashier = context().read<UserProvider>().selectedUser();
    cashier_.set_text(cashier ? context().translate("user") + " :" + cashier->name.value_or("")
                              : std::string());
    customerLine_.set_text(context().translate("customer") + " : " + customer_.name.value_or(""));
    std::string name;
    // With no order to name, the line shows its label alone.
    if (order_.orders && !order_.orders->empty()) {
        name = order_.orders->front().name.value_or("");
    }
    orderLine_.set_text(context().translate("orderId") + ": " + name);
    newOrder_.set_label(context().translate("newOrder"));
    invoice_.set_label(context().translate("invoice"));
    // The tooltips are made from the labels, so the labels have to be set first.
    newOrder_.set_tooltip_text(withShortcut(newOrder_.get_label().raw(), ShortcutAction::newSale));
    invoice_.set_tooltip_text(withShortcut(invoice_.get_label().raw(), ShortcutAction::print));
    // Enter starts the next sale.
    afterFrame([this] { newOrder_.grab_focus(); });
}

// True marks the shortcut as handled. Print counts as handled even when there is no order and
// onInvoice() does nothing.
bool OrderConfirmPage::onShortcut(ShortcutAction action) {
    switch (action) {
        case ShortcutAction::newSale:
            onNewOrder();
            return true;
        case ShortcutAction::print:
            onInvoice();
            return true;
        default:
            return false;
    }
}

void OrderConfirmPage::onNewOrder() {
    // The next sale on a fresh selling screen, over nothing.
    issue(context().navigator().replaceAll(std::make_unique<DashBoard>(std::nullopt)));
}

// The receipt is pushed on top of this page instead of replacing it, so leaving it comes back
// here.
void OrderConfirmPage::onInvoice() {
    if (order_.orders && !order_.orders->empty()) {
        issue(context().navigator().push(
            std::make_unique<InvoicePrintPage>(order_.orders->front(), customer_)));
    }
}

}  // namespace pos
