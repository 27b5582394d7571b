/*
 * Takes payment for the cart: it lists the payment methods, lets the cashier tick some and type
 * amounts, and places the order. Ticks and amounts live in PaymentProvider, the total and customer
 * in CartCountNotifier; handlers change those two, and refresh(), connected to both signals,
 * redraws from them. Attaching must come first, since it sets the pointers the rest uses and
 * starts loadMethods(), which fills rows_ through showMethods(). From onMakePayment() until the
 * wait in place() ends, placing_ locks ticking, clearing, changing the customer and paying again.
 */
#include "screens/paymentSelection/payment_selection_page.h"

#include <glib.h>

#include <any>
#include <exception>
#include <utility>

#include "customWidgets/dialog_helper.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/paymentSelection/payment_block.h"
#include "flows/paymentSelection/payment_check.h"
#include "flows/request_messages.h"
#include "helper/number_format.h"
#include "helper/session_currency.h"
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "providers/user_provider.h"
#include "screens/customer/customer_selection_page.h"
#include "screens/orderConfirm/order_confirm_page.h"

namespace pos {
namespace {

constexpr const char* kNotAnAmount = ": the amount tendered is not a number";

void bold(Gtk::Label& label) {
    label.get_style_context()->add_class("pos-payment-bold");
}

}  // namespace

PaymentSelectionPage::PaymentSelectionPage(std::optional<Customer> customer)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      customer_(std::move(customer)),
      appBar_("Payment", [this] { context().navigator().goBack(); }) {
    set_name("PaymentSelectionPage");
    get_style_context()->add_class("pos-payment");
    buildBody();
    pack_start(appBar_, Gtk::PACK_SHRINK);
    pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);
    pack_start(bottomBar_, Gtk::PACK_SHRINK);
    // The widgets are made visible before body_ gets its no-show-all flag, which keeps a later
    // show_all() on the page from revealing the body early.
    show_all();
    // An empty white area until the methods are read.
    body_.set_no_show_all(true);
    body_.hide();
}

PaymentSelectionPage::~PaymentSelectionPage() = default;

// Runs in the constructor, before there is a context to translate with, so it sets no visible
// texts; onAttached() fills them in.
void PaymentSelectionPage::buildBody() {
    scroll_.set_name("paymentScroll");
    scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    body_.set_name("paymentBody");
    body_.get_style_context()->add_class("pos-payment-body");
    body_.set_valign(Gtk::ALIGN_START);

    summaryTitle_.set_name("paymentSummaryTitle");
    summaryTitle_.set_xalign(0);
    bold(summaryTitle_);
    clearAll_.set_name("clearAllButton");
    clearAll_.set_relief(Gtk::RELIEF_NONE);
    clearAll_.get_style_context()->add_class("pos-payment-link");
    clearAll_.signal_clicked().connect(sigc::mem_fun(*this, &PaymentSelectionPage::onClearAll));
    summaryRow_.pack_start(summaryTitle_, Gtk::PACK_EXPAND_WIDGET);
    summaryRow_.pack_start(clearAll_, Gtk::PACK_SHRINK);

    methodsBox_.set_name("paymentMethods");

    customerPanel_.set_name("paymentCustomerPanel");
    customerPanel_.get_style_context()->add_class("pos-payment-customer");
    customerName_.set_name("paymentCustomerName");
    customerName_.set_xalign(0);
    customerName_.set_ellipsize(Pango::ELLIPSIZE_END);
    bold(customerName_);
    customerCaption_.set_name("paymentCustomerCaption");
    customerCaption_.set_xalign(0);
    customerText_.pack_start(customerName_, Gtk::PACK_SHRINK);
    customerText_.pack_start(customerCaption_, Gtk::PACK_SHRINK);
    customerText_.set_valign(Gtk::ALIGN_CENTER);
    changeCustomer_.set_name("changeCustomerButton");
    changeCustomer_.set_relief(Gtk::RELIEF_NONE);
    changeCustomer_.set_valign(Gtk::ALIGN_CENTER);
    changeCustomer_.get_style_context()->add_class("pos-payment-link");
    changeCustomer_.signal_clicked().connect(
        sigc::mem_fun(*this, &PaymentSelectionPage::onChangeCustomer));
    customerPanel_.pack_start(customerText_, Gtk::PACK_EXPAND_WIDGET);
    customerPanel_.pack_start(changeCustomer_, Gtk::PACK_SHRINK);

    detailsTitle_.set_name("paymentDetailsTitle");
    detailsTitle_.set_xalign(0);
    bold(detailsTitle_);
    totals_.set_name("paymentTotals");
    totals_.set_row_spacing(8);
    totals_.set_column_spacing(12);
    const auto totalRow = [this](Gtk::Label& title, Gtk::Label& value, const char* name, int row) {
        title.set_xalign(0);
        title.set_hexpand(true);
        value.set_name(name);
        value.set_xalign(1);
        totals_.attach(title, 0, row);
        totals_.attach(value, 1, row);
    };
    totalRow(dueTitle_, dueValue_, "totalDueValue", 0);
    totalRow(paidTitle_, paidValue_, "amountPaidValue", 1);
    totals_.attach(*Gtk::make_managed<Gtk::Separator>(), 0, 2, 2, 1);
    totalRow(returnTitle_, returnValue_, "returnAmountValue", 3);

    body_.pack_start(summaryRow_, Gtk::PACK_SHRINK);
    body_.pack_start(methodsBox_, Gtk::PACK_SHRINK);
    body_.pack_start(customerPanel_, Gtk::PACK_SHRINK);
    body_.pack_start(detailsTitle_, Gtk::PACK_SHRINK);
    body_.pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
    body_.pack_start(totals_, Gtk::PACK_SHRINK);
    scroll_.add(body_);

    bottomBar_.set_name("paymentBottomBar");
    bottomBar_.get_style_context()->add_class("pos-payment-bottom");
    bottomTitle_.set_xalign(0);
    bottomDue_.set_name("bottomDueValue");
    bottomDue_.set_xalign(0);
    bold(bottomDue_);
    bottomText_.pack_start(bottomTitle_, Gtk::PACK_SHRINK);
    bottomText_.pack_start(bottomDue_, Gtk::PACK_SHRINK);
    bottomText_.set_valign(Gtk::ALIGN_CENTER);
    makePayment_.set_name("makePaymentButton");
    makePayment_.get_style_context()->add_class("pos-accent-button");
    makePayment_.signal_clicked().connect(
        sigc::mem_fun(*this, &PaymentSelectionPage::onMakePayment));
    bottomBar_.pack_start(bottomText_, Gtk::PACK_EXPAND_WIDGET);
    bottomBar_.pack_start(makePayment_, Gtk::PACK_SHRINK);
}

std::string PaymentSelectionPage::translate(const char* key) const {
    return context().translate(key);
}

std::string PaymentSelectionPage::money(double amount) const {
    // The symbol in front whatever the session's position.
    return SessionCurrency::symbol() + twoDecimals(amount);
}

// The three pointers are set before anything that uses them: the signal handlers, refresh() and
// loadMethods().
void PaymentSelectionPage::onAttached() {
    cart_ = &context().read<CartCountNotifier>();
    payments_ = &context().read<PaymentProvider>();
    block_ = &context().read<PaymentBlock>();
    keep(cart_->signalChanged().connect(sigc::mem_fun(*this, &PaymentSelectionPage::refresh)));
    keep(payments_->signalChanged().connect(sigc::mem_fun(*this, &PaymentSelectionPage::refresh)));

    appBar_.title().set_text(translate("payment"));
    summaryTitle_.set_text(translate("paymentSummary"));
    clearAll_.set_label(translate("clearAll"));
    customerCaption_.set_text(translate("customer"));
    changeCustomer_.set_label(translate("change"));
    changeCustomer_.get_accessible()->set_name(translate("change") + " " + translate("customer"));
    detailsTitle_.set_text(translate("paymentDetails"));
    dueTitle_.set_text(translate("totalAmountToBePaid"));
    paidTitle_.set_text(translate("amountPaidByCustomer"));
    returnTitle_.set_text(translate("returnAmount"));
    bottomTitle_.set_text(translate("amtToBePaid"));
    makePayment_.set_label(translate("makePayment"));
    refresh();
    // A page attached again keeps its rows; loading twice would append the methods a second time
    // and break the match between position and index.
    if (!methodsShown_) {
        issue(loadMethods());
    }
}

void PaymentSelectionPage::onDetached() {
    // A later payment screen starts with no lines; nobody is told.
    if (payments_) {
        payments_->clearSilently();
    }
}

// The token is taken before the wait and tested after it, as the page may close while the methods
// are read. A failed read goes on with an empty list, so the body still appears.
Task<void> PaymentSelectionPage::loadMethods() {
    auto alive = this->alive();
    std::vector<PaymentProvider::Line> methods;
    try {
        auto reading = block_->getPayments();
        methods = co_await reading;
    } catch (const std::exception& error) {
        // No methods to show: "makePayment" then asks for one.
        g_debug("payment methods not read: %s", error.what());
    }
    if (alive) {
        showMethods(std::move(methods));
    }
}

// Builds one row per method. The position goes into widget names and callbacks and must equal the
// row's index in rows_, so rows_ has to be empty on entry. Rows are held by pointer, so their
// widgets stay at one address while the container grows.
void PaymentSelectionPage::showMethods(std::vector<PaymentProvider::Line> methods) {
    for (std::size_t position = 0; position < methods.size(); ++position) {
        auto row = std::make_unique<MethodRow>();
        row->payment = methods[position];
        const std::string suffix = std::to_string(position);
        row->box.set_name("paymentMethod" + suffix);
        row->box.get_style_context()->add_class("pos-payment-method");
        row->header.set_name("methodHeader" + suffix);
        row->header.set_relief(Gtk::RELIEF_NONE);
        row->header.get_style_context()->add_class("pos-payment-method-header");
        row->header.get_accessible()->set_name(row->payment->name.value_or(""));
        row->tick.set_name("methodTick" + suffix);
        row->name.set_text(row->payment->name.value_or(""));
        row->name.set_xalign(0);
        row->name.set_ellipsize(Pango::ELLIPSIZE_END);
        row->due.set_name("methodDue" + suffix);
        row->headerBox.pack_start(row->tick, Gtk::PACK_SHRINK);
        row->headerBox.pack_start(row->name, Gtk::PACK_EXPAND_WIDGET);
        row->headerBox.pack_start(row->due, Gtk::PACK_SHRINK);
        row->header.add(row->headerBox);
        row->header.signal_clicked().connect([this, position] { toggle(position); });
        row->details = std::make_unique<PaymentDetails>(
            position, row->payment,
            [this](std::size_t at, const std::string& text) { onAmountChanged(at, text); });
        row->details->setTexts(translate("amount"), translate("change"));
        // Enter in an amount field does what the pay button does, checks included.
        row->details->field().signal_activate().connect(
            sigc::mem_fun(*this, &PaymentSelectionPage::onMakePayment));
        // The details made themselves visible when constructed; refresh() below hides them for
        // unticked methods, and the flag keeps show_all() from bringing them back.
        row->details->set_no_show_all(true);
        row->box.pack_start(row->header, Gtk::PACK_SHRINK);
        row->box.pack_start(*row->details, Gtk::PACK_SHRINK);
        row->box.show_all();
        methodsBox_.pack_start(row->box, Gtk::PACK_SHRINK);
        rows_.push_back(std::move(row));
    }
    methodsShown_ = true;
    // The flag must go before show_all(), which would otherwise skip the body. refresh() follows
    // to set ticks and amounts on the new rows.
    body_.set_no_show_all(false);
    body_.show_all();
    refresh();
    // The first method, so Enter ticks it and its amount field takes the keys.
    if (!rows_.empty()) {
        rows_.front()->header.grab_focus();
    }
}

// Ticks a method that has no line yet and unticks one that has. While an order is being placed the
// lines must stay as they were checked, so the click is dropped.
void PaymentSelectionPage::toggle(std::size_t position) {
    if (placing_ || position >= rows_.size()) {
        return;
    }
    auto& row = *rows_[position];
    if (payments_->contains(row.payment)) {
        // The field empties with the line, so what shows is what counts.
        row.details->clear();
        payments_->deletePayment(row.payment);
    } else {
        // The line is added before the field takes the focus, because refresh() shows the field
        // only once the provider contains the line.
        payments_->addPayment(row.payment);
        row.details->field().grab_focus();
    }
}

// The text is passed on as typed, along with the cart's total at this moment, so an edit is
// measured against the current cart.
void PaymentSelectionPage::onAmountChanged(std::size_t position, const std::string& text) {
    if (position < rows_.size()) {
        payments_->updateReturn(position, rows_[position]->payment, cart_->getTotalAmount(), text);
    }
}

// Reads the providers and writes only to widgets, leaving the typed amounts alone, so it can be
// called repeatedly. There is nothing to draw from before onAttached() has set the pointers.
void PaymentSelectionPage::refresh() {
    if (!cart_ || !payments_) {
        return;
    }
    const double due = cart_->getTotalAmount();
    const double paid = payments_->getTotalAmountPaidByCustomer();
    for (auto& row : rows_) {
        const bool ticked = payments_->contains(row->payment);
        row->tick.set_from_icon_name(ticked ? "checkbox-checked-symbolic" : "checkbox-symbolic",
                                     Gtk::ICON_SIZE_LARGE_TOOLBAR);
        // Each row shows the whole total, not a share of it, however many are ticked.
        row->due.set_text(money(due));
        row->details->set_visible(ticked);
        row->details->refresh();
        auto style = row->box.get_style_context();
        if (ticked) {
            style->add_class("pos-payment-method-ticked");
        } else {
            style->remove_class("pos-payment-method-ticked");
        }
    }
    const auto& customer = cart_->customer();
    customerName_.set_text(customer ? customer->name.value_or("") : translate("customer"));
    dueValue_.set_text(money(due));
    paidValue_.set_text(SessionCurrency::symbol() + centsText(paid));
    // Paid 100 for a total of 80 gives a return of 20; paid 50 gives 0, not a negative amount.
    returnValue_.set_text(money(paid > due ? paid - due : 0.0));
    bottomDue_.set_text(money(due));
}

// The fields are emptied quietly first, then the lines go in one call, so no edit is reported per
// row.
void PaymentSelectionPage::onClearAll() {
    if (placing_) {
        return;
    }
    for (auto& row : rows_) {
        row->details->clear();
    }
    payments_->clearAll();
}

void PaymentSelectionPage::onChangeCustomer() {
    if (!placing_) {
        issue(chooseCustomer(context(), alive()));
    }
}

// Works from the context and token handed in, since the page may be gone when the customer list
// closes. The choice goes to the cart, from which refresh() reads the name.
Task<void> PaymentSelectionPage::chooseCustomer(ScreenContext& context,
                                                LifetimeGuard::Token alive) {
    auto choosing = context.navigator().push(std::make_unique<CustomerSelectionPage>());
    std::any chosen = co_await choosing;
    // Back leaves the customer as it was; "done" sets it, none included.
    const auto* customer = std::any_cast<std::optional<Customer>>(&chosen);
    // The cast gives null for a result of another type, an empty one included, so null means no
    // choice was made, while a pointer to an empty optional clears the customer.
    if (alive && customer) {
        context.read<CartCountNotifier>().setCustomer(*customer);
    }
}

// Reached from the button and from Enter in an amount field. placing_ covers this page's own
// order, while block_->isPlacing() can also tell of one that an earlier page began and that still
// runs.
void PaymentSelectionPage::onMakePayment() {
    if (!attached() || placing_ || !payments_ || block_->isPlacing()) {
        return;
    }
    // Off the amount field, as a tap elsewhere would.
    makePayment_.grab_focus();
    refresh();
    const auto limit = MoneyLimit::fromSettings(context().services().settings());
    const auto checked =
        PaymentCheck::check(*payments_, cart_->getTotalAmount(), cart_->customer(), limit);
    // Removes the bar still on screen first, so the newest refusal takes its place.
    auto refuse = [this](const std::string& text) {
        context().snackBars().removeCurrentSnackBar();
        context().showSnackBar(text, SnackKind::red);
    };
    // A refusal returns before placing_ is set, so the cashier can correct the entry and try
    // again. checked.line is read only for the two outcomes that concern a single line.
    switch (checked.outcome) {
        case PaymentCheck::Outcome::noPaymentLine:
            refuse(translate("selectOnePaymentOption"));
            return;
        case PaymentCheck::Outcome::notAnAmount:
            refuse(checked.line->name.value_or("") + kNotAnAmount);
            return;
        case PaymentCheck::Outcome::tooLarge:
            refuse(checked.line->name.value_or("") + ": " + limit.refusal());
            return;
        case PaymentCheck::Outcome::tooLittle:
            refuse(translate("tenderedAmountLessThanAmt"));
            return;
        case PaymentCheck::Outcome::noCustomer:
            refuse(translate("pleaseSelectCustomer"));
            return;
        case PaymentCheck::Outcome::ok:
            break;
    }
    // Set before the coroutine starts, so a second tap or Enter during the wait is turned away;
    // place() resets it. The customer is dereferenced below without a test, on the strength of the
    // ok outcome.
    placing_ = true;
    // Booked to the customer shown, as a copy of its own.
    issue(place(Customer::fromJson(cart_->customer()->toJson())));
}

// Places the order behind a progress dialog, then shows the confirmation or the reason for
// failure. The context, navigator and customer are held in the coroutine itself, so using them
// after the wait does not go through the page.
Task<void> PaymentSelectionPage::place(Customer customer) {
    auto alive = this->alive();
    ScreenContext& context = this->context();
    Navigator& navigator = context.navigator();
    DialogHelper::showProgressDialog(navigator);

    // Stays 0 if no price list is selected or the selected one has no id.
    std::int64_t priceListId = 0;
    if (const auto* priceList = context.read<CategoryProvider>().getSelectedPriceListItem()) {
        priceListId = priceList->id.value_or(0);
    }
    std::optional<User> cashier = context.read<UserProvider>().selectedUser();

    // Three endings: an exception sets failed and gives a red bar, a model opens the confirmation
    // page, and no model without an exception just closes the dialog.
    std::optional<OrderModel> placed;
    bool failed = false;
    std::string refusal = kSomethingWentWrong;
    try {
        // The root owns the placement: it runs to its end even if this screen goes.
        auto placing = block_->orderSyncWithServer(customer, priceListId, std::move(cashier));
        placed = co_await placing;
    } catch (const OrdersCannotBeSaved& error) {
        // This exception's own text is shown to the cashier; other failures show the general
        // message and leave their text to the log.
        g_message("order not placed: %s", error.what());
        failed = true;
        refusal = error.what();
    } catch (const std::exception& error) {
        g_debug("order not placed: %s", error.what());
        failed = true;
    }
    // With the page gone, its members must not be touched, placing_ included.
    if (!alive) {
        co_return;
    }
    // The page is unlocked and the progress dialog popped before the outcome is looked at, so
    // success and failure alike leave neither behind.
    placing_ = false;
    navigator.pop();
    if (failed) {
        // Nothing was stored, sent or emptied: the cashier may try again.
        context.showSnackBar(refusal, SnackKind::red);
        co_return;
    }
    if (placed) {
        // Replaces the payment page instead of pushing on top of it, so going back does not lead
        // to an order already placed.
        issue(navigator.replace(std::make_unique<OrderConfirmPage>(customer, *placed)));
    }
}

}  // namespace pos
