/*
 * Shows the provider's orders as cards under two tabs and a date range bar, with a detail pane and
 * a print button beside them in the wide layout. Clicks change OrderProvider or start a coroutine
 * through issue(). What the page shows is worked out again in refresh(), which runs on attaching,
 * on the provider's changed signal and after a change of layout. wide_ holds the layout of the
 * last refresh() and decides what a tapped card does. The coroutines may outlast the page, so they
 * test an alive token after waiting.
 */
#include "screens/orders/order_page.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/request_messages.h"
#include "providers/order_provider.h"
#include "screens/dashboard/wide_layout.h"
#include "screens/invoice/invoice_print_page.h"
#include "screens/orders/date_range_dialog.h"

namespace pos {
namespace {

constexpr const char* kEmptyAnimation = "assets/lottie/empty_order_list.json";
constexpr int kAnimationSize = 220;
constexpr int kLeftPaneMinimum = 220;

void iconButton(Gtk::Button& button, const char* name, const char* icon, const char* label) {
    button.set_name(name);
    button.set_image_from_icon_name(icon, Gtk::ICON_SIZE_BUTTON);
    button.set_relief(Gtk::RELIEF_NONE);
    button.set_tooltip_text(label);
    button.get_accessible()->set_name(label);
}

void emptyView(Gtk::Box& box, LottieView& animation, Gtk::Label& text, const char* name) {
    box.set_name(name);
    box.set_valign(Gtk::ALIGN_CENTER);
    box.set_halign(Gtk::ALIGN_CENTER);
    text.get_style_context()->add_class("pos-no-orders");
    box.pack_start(animation, Gtk::PACK_SHRINK);
    box.pack_start(text, Gtk::PACK_SHRINK);
}

}  // namespace

OrderPage::Panes::Panes() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL) {}

void OrderPage::Panes::on_size_allocate(Gtk::Allocation& allocation) {
    // The box lays out its own node first; the two panes are then placed over that.
    Gtk::Box::on_size_allocate(allocation);
    // With the detail pane hidden the box's own layout stands and the list has the whole width.
    // Hidden children are still in get_children(), hence the separate visibility test.
    auto children = get_children();
    if (children.size() != 2 || !children[1]->get_visible()) {
        return;
    }
    const int width = allocation.get_width();
    const int height = allocation.get_height();
    int minimum = 0;
    int natural = 0;
    children[0]->get_preferred_width_for_height(height, minimum, natural);
    // A quarter of the width, but no less than the list's minimum or 220, and no more than there
    // is. With a minimum under 220, a width of 1200 gives 300 and 900, while 800 gives 220 and
    // 580. The outer min() keeps the right pane's width from going negative.
    const int left = std::min(width, std::max({width / 4, minimum, kLeftPaneMinimum}));
    // The numbers are not used: GTK 3 wants a widget measured before it is allocated.
    children[1]->get_preferred_width_for_height(height, minimum, natural);
    Gtk::Allocation leftBox(allocation.get_x(), allocation.get_y(), left, height);
    Gtk::Allocation rightBox(allocation.get_x() + left, allocation.get_y(), width - left, height);
    children[0]->size_allocate(leftBox);
    children[1]->size_allocate(rightBox);
}

OrderPage::OrderPage()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      list_([this](const OrderData& order) {
          return translate("date") + " - " + OrderProvider::cardDate(order);
      }),
      noOrdersAnimation_(kEmptyAnimation, kAnimationSize, kAnimationSize),
      detail_(OrderDetail::Mode::pane, std::nullopt),
      noOrdersWideAnimation_(kEmptyAnimation, kAnimationSize, kAnimationSize) {
    set_name("OrderPage");

    tabs_.set_name("historyTabs");
    tabs_.set_homogeneous(true);
    onlineTab_.set_name("onlineTab");
    offlineTab_.set_name("offlineTab");
    for (auto* tab : {&onlineTab_, &offlineTab_}) {
        tab->get_style_context()->add_class("pos-history-tab");
        tabs_.pack_start(*tab, Gtk::PACK_EXPAND_WIDGET);
    }
    // Only the provider is told. The selected look of the tabs comes from offlineSelected() in
    // refresh(), so it follows the provider's state and not the last click.
    onlineTab_.signal_clicked().connect(
        [this] { context().read<OrderProvider>().setOfflineSelect(false); });
    offlineTab_.signal_clicked().connect(
        [this] { context().read<OrderProvider>().setOfflineSelect(true); });

    dateBar_.set_name("dateRangeBar");
    dateBar_.get_style_context()->add_class("pos-date-range-bar");
    datePicker_.set_name("dateRangePicker");
    datePicker_.set_relief(Gtk::RELIEF_NONE);
    dateText_.set_name("dateRangeText");
    dateText_.set_xalign(0.0F);
    dateText_.set_ellipsize(Pango::ELLIPSIZE_END);
    datePicker_.add(dateText_);
    iconButton(clearRange_, "clearDateRange", "edit-clear-symbolic", "Clear date range");
    clearRange_.get_style_context()->add_class("pos-clear-range");
    iconButton(calendarButton_, "dateRangeCalendar", "x-office-calendar-symbolic",
               "Select date range");
    auto openDialog = [this] { issue(pickRange(this, alive())); };
    datePicker_.signal_clicked().connect(openDialog);
    calendarButton_.signal_clicked().connect(openDialog);
    clearRange_.signal_clicked().connect(
        [this] { issue(context().read<OrderProvider>().clearDateRange()); });
    dateBar_.pack_start(datePicker_, Gtk::PACK_EXPAND_WIDGET);
    dateBar_.pack_start(clearRange_, Gtk::PACK_SHRINK);
    dateBar_.pack_start(calendarButton_, Gtk::PACK_SHRINK);

    list_.signalActivated().connect(sigc::mem_fun(*this, &OrderPage::onCard));
    emptyView(noOrders_, noOrdersAnimation_, noOrdersText_, "noOrders");
    leftBody_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
    leftBody_.add(list_, "orders");
    leftBody_.add(noOrders_, "noOrders");

    left_.set_name("historyList");
    left_.get_style_context()->add_class("pos-history-pane");
    left_.pack_start(tabs_, Gtk::PACK_SHRINK);
    left_.pack_start(dateBar_, Gtk::PACK_SHRINK);
    left_.pack_start(leftBody_, Gtk::PACK_EXPAND_WIDGET);

    emptyView(noOrdersWide_, noOrdersWideAnimation_, noOrdersWideText_, "noOrdersWide");
    right_.set_name("historyDetailPane");
    right_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
    right_.add(detail_, "detail");
    right_.add(noOrdersWide_, "noOrders");

    panes_.pack_start(left_, Gtk::PACK_EXPAND_WIDGET);
    panes_.pack_start(right_, Gtk::PACK_EXPAND_WIDGET);
    overlay_.add(panes_);

    printButton_.set_name("printButton");
    printButton_.set_image_from_icon_name("document-print-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
    printButton_.get_style_context()->add_class("pos-floating-button");
    printButton_.set_tooltip_text(withShortcut("Print", ShortcutAction::print));
    printButton_.get_accessible()->set_name("Print");
    printButton_.set_halign(Gtk::ALIGN_END);
    printButton_.set_valign(Gtk::ALIGN_END);
    printButton_.set_margin_end(16);
    printButton_.set_margin_bottom(16);
    printButton_.signal_clicked().connect([this] {
        auto& orders = context().read<OrderProvider>();
        if (const auto* selected = orders.selectedOrder(); selected && selected->name) {
            issue(openReceipt(context(), alive(), orders, *selected->name));
        }
    });
    overlay_.add_overlay(printButton_);
    pack_start(failureBar_, Gtk::PACK_SHRINK);
    pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
    // The whole page is shown once first, so that the children of right_ and of the two buttons
    // are visible themselves. With the flag set earlier, show_all() would have skipped them, and
    // right_ would later open with nothing in it. From here on refresh() decides when these three
    // show.
    show_all();
    for (Gtk::Widget* managed :
         std::initializer_list<Gtk::Widget*>{&clearRange_, &right_, &printButton_}) {
        managed->set_no_show_all(true);
    }
    clearRange_.hide();
    right_.hide();
    printButton_.hide();
}

OrderPage::~OrderPage() = default;

// The button's visibility is the condition: refresh() shows it only in the wide layout with orders
// present, and otherwise the shortcut is reported as not handled. clicked() runs the same handler
// as a tap.
bool OrderPage::onShortcut(ShortcutAction action) {
    if (action != ShortcutAction::print || !printButton_.get_visible()) {
        return false;
    }
    printButton_.clicked();
    return true;
}

// Texts are set here because translate() gives back the bare key until the page is attached.
// detail_ is attached before refresh(), which may hand it an order straight away.
void OrderPage::onAttached() {
    attachChild(detail_);
    onlineTab_.set_label(translate("online"));
    offlineTab_.set_label(translate("offline"));
    noOrdersText_.set_text(translate("noOrders"));
    noOrdersWideText_.set_text(translate("noOrders"));
    datePicker_.get_accessible()->set_name(translate("selectDateRange"));
    auto& orders = context().read<OrderProvider>();
    keep(orders.signalChanged().connect(sigc::mem_fun(*this, &OrderPage::refresh)));
    keep(failureBar_.signalRetry().connect(
        [this] { issue(context().read<OrderProvider>().fetchOrderFromDatabase()); }));
    refresh();
}

void OrderPage::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::Box::on_size_allocate(allocation);
    // The panes change with the layout: not while sizes are being handed out.
    if (attached() && isTablet(*this) != wide_) {
        scheduleRefresh();
    }
}

// Several allocations before the next frame share one refresh. The flag drops before refresh()
// runs, so a request made during it is scheduled anew and not lost.
void OrderPage::scheduleRefresh() {
    if (!refreshDue_) {
        refreshDue_ = true;
        afterFrame([this] {
            refreshDue_ = false;
            refresh();
        });
    }
}

// Sets the view from the provider's whole state rather than from what changed, so it can run
// repeatedly. The attached() test covers a deferred call that arrives after the page was detached.
void OrderPage::refresh() {
    if (!attached()) {
        return;
    }
    wide_ = isTablet(*this);
    auto& orders = context().read<OrderProvider>();
    const bool offline = orders.offlineSelected();
    if (orders.readFailure().empty()) {
        failureBar_.hide();
    } else {
        failureBar_.showFailure(kSomethingWentWrong, orders.readFailure());
    }
    for (auto [tab, selected] :
         {std::pair{&onlineTab_, !offline}, std::pair{&offlineTab_, offline}}) {
        auto style = tab->get_style_context();
        if (selected) {
            style->add_class("pos-history-tab-selected");
        } else {
            style->remove_class("pos-history-tab-selected");
        }
    }

    const std::string& range = orders.dateRange();
    dateText_.set_text(range.empty() ? translate("selectDateRange") : range);
    clearRange_.set_visible(!range.empty());

    const auto& shown = orders.shownOrders();
    // With the same orders only the selection moves; setOrders() would copy the orders again and
    // scroll to the selected card on each change signal.
    if (shown == list_.orders()) {
        list_.setSelected(orders.selectedIndex());
    } else {
        list_.setOrders(shown, orders.selectedIndex());
    }
    // In the narrow layout the placeholder takes the list's place; in the wide one the empty list
    // stays and the placeholder fills the detail pane.
    const bool empty = shown.empty();
    if (empty && !wide_) {
        leftBody_.set_visible_child(noOrders_);
    } else {
        leftBody_.set_visible_child(list_);
    }

    right_.set_visible(wide_);
    if (wide_) {
        if (empty) {
            right_.set_visible_child(noOrdersWide_);
        } else {
            right_.set_visible_child(detail_);
        }
        // In the narrow layout detail_ is left as it was; the refresh that follows a change to the
        // wide layout brings it up to date.
        detail_.showOrder(orders.selectedOrder());
    }
    printButton_.set_visible(wide_ && !empty);
}

// The position comes from the list's copy of the orders while the lookup is in the provider's, so
// it is checked against the latter. In the wide layout a tap only moves the selection; in the
// narrow one it also opens the detail page by the order's name.
void OrderPage::onCard(std::size_t index) {
    auto& orders = context().read<OrderProvider>();
    if (index >= orders.shownOrders().size()) {
        return;
    }
    orders.setSelectedOrderIndex(index);
    if (!wide_) {
        issue(context().navigator().push(std::make_unique<OrderDetail>(
            OrderDetail::Mode::page, orders.shownOrders()[index].name)));
    }
}

// Uses self only before the wait, because the page may be gone once the dialog closes. After it
// only the token, the chosen days and the provider are touched.
Task<void> OrderPage::pickRange(OrderPage* self, LifetimeGuard::Token alive) {
    auto& context = self->context();
    auto& orders = context.read<OrderProvider>();
    const auto today = orders.lastSelectableDay();
    const auto& chosen = orders.chosenRange();
    // Opens on the range already chosen, or on the last selectable day alone if there is none.
    DateRangeOffer offer{
        .firstSelectable = OrderProvider::kFirstSelectableDay,
        .lastSelectable = today,
        .first = chosen ? chosen->first : today,
        .last = chosen ? chosen->last : today,
        .title = context.translate("selectDateRange"),
        .cancel = context.translate("cancel"),
        .save = context.translate("done"),
    };
    const bool sideBySide = windowSize(*self).get_width() >= 600;
    auto asking = chooseDateRange(context.navigator(), std::move(offer), sideBySide);
    const auto days = co_await asking;
    // No days means the dialog ended without a range; the earlier one then stays.
    if (!alive || !days) {
        co_return;
    }
    auto choosing = orders.chooseDateRange(days->first, days->last);
    co_await choosing;
}

// Takes the name by value, so the coroutine keeps its own copy if the selection changes while the
// order loads.
Task<void> OrderPage::openReceipt(ScreenContext& context, LifetimeGuard::Token alive,
                                  OrderProvider& orders, std::string name) {
    auto reading = orders.loadOrder(std::move(name));
    const auto model = co_await reading;
    // A load that yields no model, or a model with no orders in it, ends here without a message;
    // the test also makes front() valid below.
    if (!alive || !model || !model->orders || model->orders->empty()) {
        co_return;
    }
    auto opening = context.navigator().push(std::make_unique<InvoicePrintPage>(
        model->orders->front(), model->customer.value_or(Customer{})));
    co_await opening;
}

std::string OrderPage::translate(const char* key) const {
    return attached() ? context().translate(key) : key;
}

}  // namespace pos
