/*
 * Edits the current cart and leads on to its payment. A pad tap or a key from the KeyRouter
 * becomes a CartKey for press(), which lets CartPageState work on the shared CartCountNotifier;
 * the cart's change signal then calls refresh() to redraw lines, total, taxes and customer, while
 * selection and mode are redrawn by press() itself. The constructor only builds widgets: texts,
 * state and cart connections wait for onAttached(). Allocations also decide whether the app bar is
 * shown, which is applied after the frame. Customer, payment, hold and close hand over to other
 * screens or dialogs.
 */
#include "screens/cart/cart_page.h"

#include <any>
#include <optional>
#include <utility>

#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "helper/asset_bundle.h"
#include "helper/number_format.h"
#include "providers/cart_count_notifier.h"
#include "screens/balanceScreen/closing_balance_screen.h"
#include "screens/customer/customer_selection_page.h"
#include "screens/dashboard/key_router.h"
#include "screens/dashboard/read_qr.h"
#include "screens/dashboard/wide_layout.h"
#include "screens/holdCart/hold_cart_dialog.h"
#include "screens/paymentSelection/payment_selection_page.h"

namespace pos {
namespace {

constexpr const char* kModeSelected = "pos-cart-mode-selected";
constexpr const char* kScanFlash = "pos-cart-line-scanned";
constexpr unsigned kScanFlashMs = 700;
constexpr int kIconSize = 24;

// The pad row by row: "1" "2" "3" / "4" "5" "6" / "7" "8" "9" / blank "0" point.
constexpr std::array<char, 12> kPadKeys{'1', '2', '3', '4', '5', '6', '7', '8', '9', ' ', '0', '.'};
// Position of the blank in kPadKeys; the two must move together. refreshKeys() also relies on the
// point being the last key.
constexpr std::size_t kHintCell = 9;
// Each entry is a translation key and, with "Key" added, a widget name. The first three line up
// with kActionModes by position; "del" comes after them and has no mode.
constexpr std::array<const char*, 4> kActionKeys{"qty", "disc", "price", "del"};
constexpr std::array<CartMode, 3> kActionModes{CartMode::Qty, CartMode::Disc, CartMode::Price};

// The key area is 12 equal columns and 4 equal rows: customer and payment 3 columns (a quarter
// of the cart), each pad key 2 (a sixth), each action 3.
constexpr int kCellColumns = 3;
// Columns 0 to 2 hold customer and payment, 3 to 8 the pad's three keys of 2, and 9 to 11 the
// actions: 3 + 6 + 3 = 12.
constexpr int kPadColumns = 2;
constexpr int kPadLeft = 3;
constexpr int kActionLeft = 9;

const char* kKeyboardHelp =
    "Digits and point type on the pad, Backspace deletes, Q quantity, D discount, P price, "
    "Up and Down choose the line";

std::string padName(char key) {
    if (key == '.') {
        return "padKeyPoint";
    }
    if (key == ' ') {
        return "padKeyBlank";
    }
    return std::string("padKey") + key;
}

// The pad's keys have keyboard keys of their own; the cells without one are Tab stops, and a
// tap on them leaves the keyboard focus where it was.
void cell(Gtk::Button& button, const std::string& name, bool tabStop = false) {
    button.set_name(name);
    button.set_can_focus(tabStop);
    button.set_focus_on_click(false);
    button.get_style_context()->add_class("pos-cart-cell");
}

// An icon that cannot be loaded is logged and replaced by an empty image, so the button is still
// built and still works.
Gtk::Image& assetIcon(const std::string& asset) {
    try {
        return *Gtk::make_managed<Gtk::Image>(Gdk::Pixbuf::create_from_file(
            AssetBundle::shared().path(asset).string(), kIconSize, kIconSize));
    } catch (const Glib::Error& error) {
        g_debug("CartPage: no icon %s: %s", asset.c_str(), error.what().c_str());
    }
    return *Gtk::make_managed<Gtk::Image>();
}

}  // namespace

CartPage::CartPage(Placement placement)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      placement_(placement),
      back_([this] { context().navigator().goBack(); }) {
    set_name("CartPage");
    get_style_context()->add_class("pos-cart");
    buildAppBar();

    lineBox_.set_name("cartLines");
    lineBox_.set_valign(Gtk::ALIGN_START);
    lines_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    lines_.add(lineBox_);

    totals_.set_name("cartTotals");
    totals_.get_style_context()->add_class("pos-cart-totals");
    total_.set_name("cartTotal");
    total_.set_xalign(1);
    total_.get_style_context()->add_class("pos-cart-total");
    taxes_.set_name("cartTaxes");
    taxes_.set_xalign(1);
    taxes_.get_style_context()->add_class("pos-cart-taxes");
    totals_.pack_start(total_, Gtk::PACK_SHRINK);
    totals_.pack_start(taxes_, Gtk::PACK_SHRINK);

    buildKeys();
    column_.set_name("cartColumn");
    pack_start(appBar_, Gtk::PACK_SHRINK);
    busy_.set_name("cartBusy");
    busy_.set_halign(Gtk::ALIGN_CENTER);
    busy_.set_valign(Gtk::ALIGN_CENTER);
    busy_.set_size_request(48, 48);
    busy_.start();
    body_.add(column_);
    body_.add_overlay(busy_);
    pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
    // Has to come before the flags below: show_all() passes over a widget marked no-show-all
    // together with everything inside it, so in the other order the app bar's title and buttons
    // would stay hidden when the bar appears.
    show_all();
    // Their visibility follows the cart and the form, whatever a parent's show_all() does.
    for (Gtk::Widget* managed : std::initializer_list<Gtk::Widget*>{
             &appBar_, &column_, &taxes_, &scanButton_, &holdButton_, &busy_}) {
        managed->set_no_show_all(true);
    }
    appBar_.hide();
    column_.hide();
    busy_.hide();
}

CartPage::~CartPage() {
    keyboard_.disconnect();
}

void CartPage::buildAppBar() {
    appBar_.set_name("cartAppBar");
    appBar_.get_style_context()->add_class("pos-app-bar");
    title_.set_name("cartTitle");
    title_.set_xalign(0);
    title_.set_ellipsize(Pango::ELLIPSIZE_END);
    title_.get_style_context()->add_class("pos-cart-title");
    // Beside the grid the cart is part of the dashboard: there is nothing to go back to.
    back_.set_no_show_all(placement_ != Placement::ownScreen);
    appBarButton(
        scanButton_, "cartScanButton",
        *Gtk::make_managed<Gtk::Image>("camera-photo-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR),
        "Scan");
    scanButton_.signal_clicked().connect([this] { issue(readQr(context())); });
    closeButton_.set_name("cartCloseButton");
    closeButton_.set_relief(Gtk::RELIEF_NONE);
    closeButton_.get_style_context()->add_class("pos-app-bar-button");
    closeButton_.get_style_context()->add_class("pos-cart-close");
    closeButton_.signal_clicked().connect(sigc::mem_fun(*this, &CartPage::onClose));
    appBarButton(holdButton_, "cartHoldButton", assetIcon("assets/images/remove_shopping_cart.svg"),
                 withShortcut("Hold cart", ShortcutAction::hold).c_str());
    holdButton_.signal_clicked().connect(sigc::mem_fun(*this, &CartPage::onHold));
    appBar_.pack_start(back_, Gtk::PACK_SHRINK);
    appBar_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
    appBar_.pack_start(scanButton_, Gtk::PACK_SHRINK);
    appBar_.pack_start(closeButton_, Gtk::PACK_SHRINK);
    appBar_.pack_start(holdButton_, Gtk::PACK_SHRINK);
}

void CartPage::buildKeys() {
    keys_.set_name("cartKeys");
    keys_.get_style_context()->add_class("pos-cart-keys");
    keys_.set_column_homogeneous(true);
    keys_.set_row_homogeneous(true);
    keys_.set_tooltip_text(kKeyboardHelp);

    auto cellContent = [](Gtk::Button& button, const char* icon, Gtk::Label& label) {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
        box->set_valign(Gtk::ALIGN_CENTER);
        box->pack_start(*Gtk::make_managed<Gtk::Image>(icon, Gtk::ICON_SIZE_LARGE_TOOLBAR),
                        Gtk::PACK_SHRINK);
        label.set_justify(Gtk::JUSTIFY_CENTER);
        label.set_line_wrap(true);
        label.set_lines(4);
        label.set_ellipsize(Pango::ELLIPSIZE_END);
        // The label asks for about the width of one character and then wraps in the width its cell
        // gets. In a homogeneous grid the widest cell sets all 12 columns, so a long customer name
        // would otherwise stretch the whole key area.
        label.set_max_width_chars(1);
        box->pack_start(label, Gtk::PACK_SHRINK);
        button.add(*box);
    };
    cell(customerCell_, "customerCell", true);
    customerName_.set_name("customerName");
    cellContent(customerCell_, "avatar-default-symbolic", customerName_);
    customerCell_.signal_clicked().connect(sigc::mem_fun(*this, &CartPage::onCustomer));
    keys_.attach(customerCell_, 0, 0, kCellColumns, 2);
    cell(paymentCell_, "paymentCell", true);
    cellContent(paymentCell_, "media-playback-start-symbolic", paymentLabel_);
    paymentCell_.signal_clicked().connect(sigc::mem_fun(*this, &CartPage::onPayment));
    keys_.attach(paymentCell_, 0, 2, kCellColumns, 2);

    // Pad keys fill the grid three to a row: "8" has index 7, so it starts at column 3 + 1 * 2 = 5
    // in row 7 / 3 = 2. The blank gets no click handler, and the point's label stays empty until
    // refreshKeys() knows the mode.
    for (std::size_t i = 0; i < kPadKeys.size(); ++i) {
        const char key = kPadKeys[i];
        auto& button = pad_[i];
        cell(button, padName(key));
        button.get_accessible()->set_name(key == '.'   ? "Point"
                                          : key == ' ' ? ""
                                                       : std::string(1, key));
        button.set_label(key == ' ' || key == '.' ? "" : std::string(1, key));
        if (key == ' ') {
            button.get_style_context()->add_class("pos-cart-pad-hint");
        }
        if (key == '.') {
            button.signal_clicked().connect([this] { press({CartKey::Kind::Point}); });
        } else if (key != ' ') {
            button.signal_clicked().connect([this, key] { press({CartKey::Kind::Digit, key}); });
        }
        keys_.attach(button, kPadLeft + static_cast<int>(i % 3) * kPadColumns,
                     static_cast<int>(i / 3), kPadColumns, 1);
    }
    for (std::size_t i = 0; i < kActionKeys.size(); ++i) {
        auto& button = actions_[i];
        cell(button, std::string(kActionKeys[i]) + "Key");
        if (i < kActionModes.size()) {
            const CartMode mode = kActionModes[i];
            button.signal_clicked().connect([this, mode] {
                press({CartKey::Kind::SetMode, '0', mode});
            });
        } else {
            button.signal_clicked().connect([this] { press({CartKey::Kind::Delete}); });
        }
        keys_.attach(button, kActionLeft, static_cast<int>(i), kCellColumns, 1);
    }
}

void CartPage::onAttached() {
    cart_ = &context().read<CartCountNotifier>();
    // Made once and kept when the page is attached again, so the selected line, the mode and the
    // money limit read from the settings carry over.
    if (!state_) {
        state_ = std::make_unique<CartPageState>(
            *cart_, MoneyLimit::fromSettings(context().services().settings()));
    }
    keep(cart_->signalChanged().connect(sigc::mem_fun(*this, &CartPage::refresh)));
    keep(cart_->signalScanned().connect(sigc::mem_fun(*this, &CartPage::onScanned)));
    title_.set_text(translate("cartPage"));
    lineBox_.get_accessible()->set_role(Atk::ROLE_LIST);
    lineBox_.get_accessible()->set_name(translate("cartPage"));
    closeButton_.set_label(translate("close"));
    closeButton_.get_accessible()->set_name(closeButton_.get_label());
    paymentLabel_.set_text(translate("payment"));
    paymentCell_.get_accessible()->set_name(paymentLabel_.get_text());
    paymentCell_.set_tooltip_text(
        withShortcut(paymentLabel_.get_text().raw(), ShortcutAction::payment));
    customerCell_.set_tooltip_text(
        withShortcut(translate("selectCustomer"), ShortcutAction::customer));
    for (std::size_t i = 0; i < kActionKeys.size(); ++i) {
        actions_[i].set_label(translate(kActionKeys[i]));
        actions_[i].get_accessible()->set_name(actions_[i].get_label());
    }
    column_.show();
    refresh();
    plugKeys();
}

void CartPage::on_map() {
    Gtk::Box::on_map();
    plugKeys();
}

// Called from onAttached() and on_map(), because the page may be mapped before or after it is
// attached. A condition not yet met just leaves the work to a later call, and the connected() test
// keeps the page from joining the router twice, which would type every key double.
void CartPage::plugKeys() {
    // The selling screen's keyboard router exists once the dashboard is in its window.
    if (state_ && attached() && get_mapped() && !keyboard_.connected()) {
        if (auto* router = KeyRouter::of(*this)) {
            keyboard_ = router->connectKeys(sigc::mem_fun(*this, &CartPage::onKey));
        }
    }
}

// Without this the connection would still count as connected, and plugKeys() would not join a
// router when the page is attached again.
void CartPage::onDetached() {
    keyboard_.disconnect();
}

// Wants the full form on its own screen, in a window that is no tablet, and once it has been
// shown. A change is applied after the frame; formDue_ keeps several allocations before that to
// one call, and applyForm() uses the latest wish, which may have changed back.
void CartPage::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::Box::on_size_allocate(allocation);
    if (!state_ || !attached()) {
        return;
    }
    wantFullForm_ = placement_ == Placement::ownScreen || state_->fullFormShown || !isTablet(*this);
    // Showing or hiding the app bar changes the layout: not from inside this pass.
    if (wantFullForm_ != appBar_.get_visible() && !formDue_) {
        formDue_ = true;
        afterFrame([this] {
            formDue_ = false;
            applyForm();
        });
    }
}

void CartPage::applyForm() {
    appBar_.set_visible(wantFullForm_);
}

// Only a bar that was really drawn counts as shown. From then on fullFormShown keeps the full form
// wanted in on_size_allocate(), even when isTablet() turns true.
bool CartPage::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    if (state_ && appBar_.get_visible()) {
        state_->fullFormShown = true;
    }
    return Gtk::Box::on_draw(cr);
}

std::string CartPage::translate(const char* key) const {
    return context().translate(key);
}

CartLineRow* CartPage::row(std::size_t position) const {
    return position < rows_.size() ? rows_[position].get() : nullptr;
}

void CartPage::refresh() {
    refreshLines();
    total_.set_text(translate("total") + ":  " + twoDecimals(cart_->getTotalAmount()));
    const double tax = cart_->getTaxAmount();
    taxes_.set_visible(tax > 0);
    if (tax > 0) {
        taxes_.set_text(translate("taxes") + ": " + twoDecimals(tax));
    }
    const auto& customer = cart_->customer();
    customerName_.set_text(customer ? customer->name.value_or("") : translate("customer"));
    customerCell_.get_accessible()->set_name(customerName_.get_text());
    holdButton_.set_visible(cart_->count() > 0);
    refreshKeys();
}

// Row i shows line i. Extra rows are dropped from the end and missing ones added there, so going
// from five lines to three removes rows 4 and 3 and binds 0 to 2 afresh, whichever lines went.
// Because a row never changes place, its click handler can hold the position.
void CartPage::refreshLines() {
    const auto& lines = cart_->products();
    while (rows_.size() > lines.size()) {
        lineBox_.remove(*rows_.back());
        rows_.pop_back();
    }
    while (rows_.size() < lines.size()) {
        const std::size_t position = rows_.size();
        auto row = std::make_unique<CartLineRow>();
        row->set_name("cartLine" + std::to_string(position));
        row->signal_clicked().connect([this, position] {
            state_->selectLine(position);
            selectedByScan_ = false;
            refreshLines();
            refreshKeys();
        });
        lineBox_.pack_start(*row, Gtk::PACK_SHRINK);
        row->show();
        rows_.push_back(std::move(row));
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        rows_[i]->bind(*lines[i], i == state_->selectedLine());
    }
}

void CartPage::refreshKeys() {
    // Scanning stays on offer while the first line is selected or a scan chose the current one;
    // choosing another line by tap or arrow hides the button.
    scanButton_.set_visible(state_->selectedLine() == 0 || selectedByScan_);
    for (std::size_t i = 0; i < kActionModes.size(); ++i) {
        auto style = actions_[i].get_style_context();
        if (kActionModes[i] == state_->mode()) {
            style->add_class(kModeSelected);
        } else {
            style->remove_class(kModeSelected);
        }
    }
    pad_.back().set_label(state_->mode() == CartMode::Qty ? "" : ".");
    // The blank pad cell says what the next digit does to the selected line.
    auto& hint = pad_[kHintCell];
    const bool replaces = state_->nextKeyReplaces();
    hint.set_label(cart_->count() == 0 ? "" : replaces ? "replace" : "append");
    hint.get_accessible()->set_name(cart_->count() == 0 ? ""
                                    : replaces          ? "Next digit replaces"
                                                        : "Next digit appends");
}

void CartPage::press(const CartKey& key) {
    if (!state_) {
        return;
    }
    if (!state_->press(key)) {
        context().showSnackBar(state_->limit().refusal(), SnackKind::red);
    }
    const bool moved = key.kind == CartKey::Kind::Up || key.kind == CartKey::Kind::Down;
    if (moved) {
        selectedByScan_ = false;
    }
    // Edits reach the lines through the cart's notification; selection and mode do not. The
    // keys' hints follow every press.
    if (moved || key.kind == CartKey::Kind::SetMode) {
        refreshLines();
    }
    refreshKeys();
    if (moved) {
        scrollToSelected();
    }
}

// A scan selects its line like a tap, but marks the selection as a scan's, so the scan button
// stays for the next one. refreshLines() also adds missing rows, so row() finds a new line even if
// the cart's change signal has not reached this page yet.
void CartPage::onScanned(std::size_t position) {
    state_->selectLine(position);
    selectedByScan_ = true;
    refreshLines();
    refreshKeys();
    auto* scanned = row(position);
    if (!scanned) {
        return;
    }
    scanned->get_style_context()->add_class(kScanFlash);
    // A new row has its place only once it is laid out.
    afterFrame([this] { scrollToSelected(); });
    // The timer looks the row up by position again, since the row may have been destroyed within
    // the 700 ms. Returning false makes it run once.
    keep(Glib::signal_timeout().connect(
        [this, position] {
            if (auto* flashed = row(position)) {
                flashed->get_style_context()->remove_class(kScanFlash);
            }
            return false;
        },
        kScanFlashMs));
}

// Scrolls just far enough: with 400 pixels in view from 0, a row at 420 that is 50 high gives 470
// - 400 = 70, and a row already in view moves nothing. The row's y counts from the top of the
// list, not of the visible part.
void CartPage::scrollToSelected() {
    if (auto* selected = row(state_->selectedLine())) {
        const auto box = selected->get_allocation();
        lines_.get_vadjustment()->clamp_page(box.get_y(), box.get_y() + box.get_height());
    }
}

// True means the key was used up, false that it was not. The page takes keys only while it is
// drawable and sensitive, and leaves Ctrl and Alt combinations alone, so that Ctrl with Q does not
// switch to quantity.
bool CartPage::onKey(const GdkEventKey& event) {
    if (!attached() || !get_is_drawable() || !is_sensitive()) {
        return false;
    }
    if (event.state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) {
        return false;
    }
    const auto key = cartKeyFor(event.keyval);
    if (!key) {
        return false;
    }
    press(*key);
    return true;
}

// True says the action was taken up here, even when it ends in a message such as the one for an
// empty cart.
bool CartPage::onShortcut(ShortcutAction action) {
    if (!attached() || !state_) {
        return false;
    }
    switch (action) {
        case ShortcutAction::customer:
            onCustomer();
            return true;
        case ShortcutAction::payment:
            onPayment();
            return true;
        case ShortcutAction::hold:
            onHold();
            return true;
        default:
            return false;
    }
}

void CartPage::onCustomer() {
    issue(chooseCustomer(context(), alive()));
}

// Static, with the token passed by value, because the page may go while the customer is being
// chosen; no member is touched after the wait. The pointer form of any_cast gives null for an
// empty result, whereas an empty optional inside still gives a pointer and clears the customer.
Task<void> CartPage::chooseCustomer(ScreenContext& context, LifetimeGuard::Token alive) {
    auto choosing = context.navigator().push(std::make_unique<CustomerSelectionPage>());
    std::any chosen = co_await choosing;
    // Back or Escape leave the customer as it was; "done" sets it, none included.
    const auto* customer = std::any_cast<std::optional<Customer>>(&chosen);
    if (alive && customer) {
        context.read<CartCountNotifier>().setCustomer(*customer);
    }
}

void CartPage::onPayment() {
    if (cart_->count() == 0) {
        context().showSnackBar(translate("emptyCart"), SnackKind::red);
    } else if (!cart_->customer()) {
        context().showSnackBar(translate("pleaseSelectCustomer"), SnackKind::red);
    } else {
        issue(
            context().navigator().push(std::make_unique<PaymentSelectionPage>(cart_->customer())));
    }
}

void CartPage::onHold() {
    askToHoldCart(context());
}

void CartPage::onClose() {
    // The visible spinner stands for a running open(), so a second press during the fetch is
    // ignored. open() tests this page's token before it calls the lambda again, so this is still
    // valid there.
    if (!busy_.get_visible()) {
        issue(ClosingBalanceScreen::open(context(), alive(), std::nullopt,
                                         [this](bool busy) { busy_.set_visible(busy); }));
    }
}

}  // namespace pos
