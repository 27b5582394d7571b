/*
 * Shows one stored order as a body of widgets built afresh by rebuild, and sends an unsent order
 * again on request. showOrder, onAttached and a finished send lead to load, which starts read;
 * read stores the model and calls rebuild. The wanted name (name_) and the name the model belongs
 * to (loadedName_) are kept apart and compared by loaded(), so printing and sending do nothing
 * while the content is still another order's. Sends run in one OrderBlock per order name, whose
 * change signals come back through refreshSyncButton.
 */
#include "screens/orders/order_detail.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "customWidgets/image_view.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/orderHistory/order_detail_texts.h"
#include "flows/orderHistory/order_sends.h"
#include "flows/request_messages.h"
#include "providers/order_provider.h"
#include "screens/dashboard/wide_layout.h"
#include "screens/invoice/invoice_print_page.h"

namespace pos {
namespace {

// The widgets made here and in the helpers below are managed: the container they are packed into
// owns them, so they go when rebuild replaces the body.
Gtk::Label& label(const std::string& text, const char* css, float xalign = 0.0F) {
    auto* made = Gtk::make_managed<Gtk::Label>(text);
    made->set_xalign(xalign);
    made->set_ellipsize(Pango::ELLIPSIZE_END);
    made->get_style_context()->add_class(css);
    return *made;
}

// "order : kvel 1-0001" as a label and its bold value.
Gtk::Box& keyValue(const std::string& key, const std::string& value, const char* name) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->pack_start(label(key + " :", "pos-detail-key"), Gtk::PACK_SHRINK);
    auto& shown = label(value, "pos-detail-value");
    shown.set_name(name);
    row->pack_start(shown, Gtk::PACK_EXPAND_WIDGET);
    return *row;
}

// A label at the left and its value in bold at the right.
Gtk::Box& amountRow(const std::string& key, const std::string& value, const char* name) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row->pack_start(label(key, "pos-detail-key"), Gtk::PACK_EXPAND_WIDGET);
    auto& shown = label(value, "pos-detail-value", 1.0F);
    shown.set_name(name);
    row->pack_end(shown, Gtk::PACK_SHRINK);
    return *row;
}

Gtk::Widget& heading(const std::string& text) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    box->pack_start(label(text, "pos-detail-heading"), Gtk::PACK_SHRINK);
    box->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
    return *box;
}

}  // namespace

OrderDetail::OrderDetail(Mode mode, std::optional<std::string> name)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      mode_(mode),
      name_(std::move(name)),
      appBar_("", [this] { context().navigator().goBack(); }) {
    set_name(mode_ == Mode::page ? "OrderDetailPage" : "orderDetail");
    get_style_context()->add_class("pos-order-detail");

    syncButton_.set_name("syncOrderButton");
    syncButton_.get_style_context()->add_class("pos-accent-button");
    syncButton_.set_halign(Gtk::ALIGN_START);
    syncSpinner_.set_name("syncProgress");
    syncContent_.pack_start(syncSpinner_, Gtk::PACK_SHRINK);
    syncContent_.pack_start(syncLabel_, Gtk::PACK_SHRINK);
    syncButton_.add(syncContent_);
    syncButton_.signal_clicked().connect(sigc::mem_fun(*this, &OrderDetail::onSync));

    content_.set_name("orderDetailContent");
    content_.set_spacing(12);
    content_.set_border_width(16);
    content_.pack_start(syncButton_, Gtk::PACK_SHRINK);
    scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroll_.add(content_);
    overlay_.add(scroll_);

    printButton_.set_name("detailPrintButton");
    printButton_.set_image_from_icon_name("document-print-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
    printButton_.get_style_context()->add_class("pos-floating-button");
    printButton_.set_halign(Gtk::ALIGN_END);
    printButton_.set_valign(Gtk::ALIGN_END);
    printButton_.set_margin_end(16);
    printButton_.set_margin_bottom(16);
    printButton_.signal_clicked().connect([this] {
        // Until the read that follows showOrder ends, model_ is still the previous order; loaded()
        // is false then, which keeps that order's receipt from opening.
        if (model_ && loaded()) {
            issue(openReceipt(context(), *model_));
        }
    });
    overlay_.add_overlay(printButton_);

    appBar_.set_name("orderDetailAppBar");
    pack_start(appBar_, Gtk::PACK_SHRINK);
    pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
    // Runs before the no-show-all flags below are set: show_all passes over a flagged widget and
    // its children, so the label inside the sync button would stay hidden even once the button is
    // shown.
    show_all();
    appBar_.set_no_show_all(true);
    appBar_.set_visible(mode_ == Mode::page);
    printButton_.set_no_show_all(true);
    printButton_.hide();
    syncButton_.set_no_show_all(true);
    syncButton_.hide();
    syncSpinner_.set_no_show_all(true);
}

OrderDetail::~OrderDetail() = default;

// Takes the shortcut only while the print button is visible, thus never in a pane. Going through
// the button's own signal gives key and tap the same path.
bool OrderDetail::onShortcut(ShortcutAction action) {
    if (action != ShortcutAction::print || !printButton_.get_visible()) {
        return false;
    }
    printButton_.clicked();
    return true;
}

void OrderDetail::onAttached() {
    appBar_.title().set_text(translate("orderDetails"));
    syncLabel_.set_text(translate("syncOrder"));
    syncButton_.get_accessible()->set_name(syncLabel_.get_text());
    printButton_.get_accessible()->set_name("Print");
    printButton_.set_tooltip_text(withShortcut("Print", ShortcutAction::print));
    // A send started before the screen was shown again keeps its progress on the button.
    for (auto& [name, block] : blocks_) {
        // blockFor connects only the blocks it creates, so those already in the map are connected
        // here.
        keep(block->signalSendingChanged().connect(
            sigc::mem_fun(*this, &OrderDetail::refreshSyncButton)));
    }
    // Marks the old content as stale until the new read ends; the stored order may have changed in
    // the meantime.
    loadedName_.reset();
    load();
}

// Skips the read only when name, status and loaded name all agree. If an order was read as
// "unsync" and its row now says "sync", it is read again. Before the screen is attached the name
// is only stored, and onAttached reads it.
void OrderDetail::showOrder(const OrderData* row) {
    std::optional<std::string> name = row ? row->name : std::nullopt;
    std::optional<std::string> status = row ? row->status : std::nullopt;
    if (name == name_ && status == shownStatus_ && loadedName_ == name_) {
        return;
    }
    name_ = std::move(name);
    shownStatus_ = std::move(status);
    if (attached()) {
        load();
    }
}

void OrderDetail::load() {
    // The new number outdates any read still under way, also when there is no name, so a late
    // result can't fill a pane that was just emptied.
    const std::uint64_t load = ++loads_;
    if (!name_) {
        model_.reset();
        loadedName_.reset();
        rebuild();
        return;
    }
    issue(read(this, alive(), load, *name_));
}

Task<void> OrderDetail::read(OrderDetail* self, LifetimeGuard::Token alive, std::uint64_t load,
                             std::string name) {
    auto reading = self->context().read<OrderProvider>().loadOrder(name);
    std::optional<OrderModel> model = co_await reading;
    // The token is tested first, because self may be destroyed by now and loads_ must not be
    // touched then. The second test drops overtaken reads: if read 5 was started while read 4
    // waited, the result of 4 finds loads_ at 5 and is ignored.
    if (!alive || load != self->loads_) {
        co_return;
    }
    // An empty result is stored too, with its name marked as loaded; rebuild then shows no details
    // and hides the print button.
    self->model_ = std::move(model);
    self->loadedName_ = name;
    self->rebuild();
}

void OrderDetail::rebuild() {
    if (body_) {
        content_.remove(*body_);
    }
    body_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    body_->set_name("orderDetailBody");
    const bool shown = model_.has_value() && loaded();
    printButton_.set_visible(mode_ == Mode::page && shown);
    if (!shown) {
        refreshSyncButton();
        return;
    }
    const OrderDetailTexts texts = OrderDetailTexts::of(*model_);
    const bool wide = isTablet(*this);

    auto* head = Gtk::make_managed<Gtk::Box>(
        wide ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, 10);
    head->set_homogeneous(wide);
    head->pack_start(keyValue(translate("order"), texts.orderName, "detailOrderName"),
                     Gtk::PACK_EXPAND_WIDGET);
    head->pack_start(keyValue(translate("date"), texts.date, "detailDate"),
                     Gtk::PACK_EXPAND_WIDGET);
    body_->pack_start(*head, Gtk::PACK_SHRINK);
    body_->pack_start(keyValue(translate("customer"), texts.customer, "detailCustomer"),
                      Gtk::PACK_SHRINK);

    body_->pack_start(heading(translate("paymentDetails")), Gtk::PACK_SHRINK);
    body_->pack_start(amountRow(translate("amountPaidByCustomer"), texts.amountPaid, "amountPaid"),
                      Gtk::PACK_SHRINK);
    body_->pack_start(
        amountRow(translate("amountReturned"), texts.amountReturned, "amountReturned"),
        Gtk::PACK_SHRINK);
    body_->pack_start(amountRow(translate("totalAmount"), texts.totalAmount, "totalAmount"),
                      Gtk::PACK_SHRINK);

    body_->pack_start(heading(translate("productDetails")), Gtk::PACK_SHRINK);
    // The picture a fifth of the window wide, as the lines were shown when sold.
    const int pictureWidth = std::clamp(windowSize(*this).get_width() / 5, 48, 256);
    for (std::size_t index = 0; index < texts.lines.size(); ++index) {
        const auto& line = texts.lines[index];
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
        row->set_name("productItem" + std::to_string(index));
        row->get_style_context()->add_class("pos-detail-product");
        // A window 1000 wide gives a picture of 200 by 150; one 200 wide is raised to 48 by 36,
        // and one 1920 wide is held at 256 by 192.
        row->pack_start(*Gtk::make_managed<ImageView>(line.imageUrl, pictureWidth,
                                                      pictureWidth * 3 / 4, context().images()),
                        Gtk::PACK_SHRINK);
        auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
        column->set_valign(Gtk::ALIGN_CENTER);
        column->pack_start(label(line.name, "pos-detail-value"), Gtk::PACK_SHRINK);
        column->pack_start(label(translate("unitPrice") + " : " + line.unitPrice, "pos-detail-key"),
                           Gtk::PACK_SHRINK);
        column->pack_start(label(translate("quantity") + " : " + line.quantity, "pos-detail-key"),
                           Gtk::PACK_SHRINK);
        row->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
        body_->pack_start(*row, Gtk::PACK_SHRINK);
    }
    content_.pack_start(*body_, Gtk::PACK_SHRINK);
    body_->show_all();
    refreshSyncButton();
}

bool OrderDetail::sending() const {
    if (!name_) {
        return false;
    }
    // Uses find, as blocks_[name] would add an empty pointer for an order that was never sent from
    // here.
    auto found = blocks_.find(*name_);
    return found != blocks_.end() && found->second->isSending();
}

// Also runs when a block of an order not on show reports a change, so everything is worked out
// from the current name and model, not from the signal's source.
void OrderDetail::refreshSyncButton() {
    const bool unsent = model_ && loaded() && model_->syncStatus == "unsync";
    syncButton_.set_visible(unsent);
    const bool busy = sending();
    syncSpinner_.set_visible(busy);
    if (busy) {
        syncSpinner_.start();
    } else {
        syncSpinner_.stop();
    }
    // A second press while the order is on its way does nothing.
    syncButton_.set_sensitive(!busy);
}

// Blocks are held by pointer and nothing here removes one, so the returned reference lasts as long
// as the OrderDetail.
OrderBlock& OrderDetail::blockFor(const std::string& name) {
    auto& block = blocks_[name];
    if (!block) {
        block = std::make_unique<OrderBlock>(context().flows(), context().read<OrderSends>());
        keep(block->signalSendingChanged().connect(
            sigc::mem_fun(*this, &OrderDetail::refreshSyncButton)));
    }
    return *block;
}

void OrderDetail::onSync() {
    // Tested again at the press, since the button can stay visible with the previous order's
    // content while another order is being read.
    if (!attached() || !model_ || !loaded() || model_->syncStatus != "unsync") {
        return;
    }
    auto& block = blockFor(*name_);
    if (block.isSending()) {
        return;
    }
    issue(sync(this, alive(), block, *model_));
}

Task<void> OrderDetail::sync(OrderDetail* self, LifetimeGuard::Token alive, OrderBlock& block,
                             OrderModel model) {
    auto& context = self->context();
    ResendResult result;
    bool failed = false;
    try {
        auto sending = block.orderSyncWithServer(std::move(model));
        result = co_await sending;
    } catch (const std::exception& error) {
        g_debug("OrderDetail: order not sent again: %s", error.what());
        failed = true;
    }
    // The catch block only sets a flag, so success and failure both pass this test before the
    // snack bar or self is used.
    if (!alive) {
        co_return;
    }
    if (failed) {
        // Nothing was rewritten; the order stays unsent and the cashier knows it.
        context.showSnackBar(kSomethingWentWrong, SnackKind::red);
        co_return;
    }
    // Busy ends here without a reload. The other outcomes go on to it, a refusal after showing its
    // message, or the general text when that is empty.
    switch (result.outcome) {
        case ResendResult::Outcome::Busy:
            co_return;
        case ResendResult::Outcome::Refused:
            context.showSnackBar(result.message.empty() ? kSomethingWentWrong : result.message,
                                 SnackKind::red);
            break;
        case ResendResult::Outcome::Accepted:
        case ResendResult::Outcome::Missing:
            break;
    }
    // Dropping the loaded name blocks another send of the outdated model until the fresh read
    // ends. The order read is the one on show by now, which need not be the one sent.
    self->loadedName_.reset();
    self->load();
    issue(context.read<OrderProvider>().fetchOrderFromDatabase());
}

// Opens the receipt of the first entry in the model's orders, or nothing when there is none. The
// model is a copy, so a read that ends later can't change it here; a missing customer becomes a
// default Customer.
Task<void> OrderDetail::openReceipt(ScreenContext& context, OrderModel model) {
    if (!model.orders || model.orders->empty()) {
        co_return;
    }
    auto opening = context.navigator().push(std::make_unique<InvoicePrintPage>(
        model.orders->front(), model.customer.value_or(Customer{})));
    co_await opening;
}

// Gives back the key itself before the screen is attached, when there is no context to ask.
std::string OrderDetail::translate(const char* key) const {
    return attached() ? context().translate(key) : key;
}

}  // namespace pos
