/*
 * Shows the selling cashier's avatar, initials and name above two choosers, one for the cashier
 * and one for the price list. Attaching or mapping the page reads the stored agent data, and until
 * the first read is through the scroller stays hidden and refresh() does nothing. From then on a
 * change in either provider runs refresh(), which rewrites the header and both choosers from the
 * providers' state. A pick travels the other way: it is checked against the provider's list and
 * then set there, or handed to a PinDialog when the cashier has a PIN. Sizes derived from the
 * window are measured again after each read and whenever the window changes size.
 */
#include "screens/profile/profile_page.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "constants/common_colors.h"
#include "customWidgets/windowless_drawing_area.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/profile/avatar_initials.h"
#include "providers/category_provider.h"
#include "providers/user_provider.h"
#include "screens/dashboard/wide_layout.h"
#include "screens/profile/pin_dialog.h"

namespace pos {
namespace {

constexpr int kAvatarSide = 150;
constexpr std::uint32_t kAvatarFill = 0xFFF8BBD0;

// Splits a 0xAARRGGBB colour into the 0 to 1 channels Cairo takes. kAvatarFill, 0xFFF8BBD0, gives
// alpha 255/255 = 1, red 248/255 = 0.97, green 187/255 = 0.73 and blue 208/255 = 0.82.
void setSource(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t argb) {
    cr->set_source_rgba(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

// The coloured band at the top: a quarter of the window high, and tall enough for the avatar
// that hangs from it a sixth of the window down.
class Band : public WindowlessDrawingArea {
  public:
    Band() { set_name("profileBand"); }

    int bandHeight() const { return windowSize(*this).get_height() / 4; }
    int avatarTop() const { return windowSize(*this).get_height() / 6; }

  protected:
    void get_preferred_height_vfunc(int& minimum, int& natural) const override {
        // The larger of the two needs wins. In a window 900 high the band is 225, but the avatar
        // ends at 150 + 150 = 300, so 300 is asked for; from a height of 1800 on the band itself
        // is at least as tall.
        minimum = natural = std::max(bandHeight(), avatarTop() + kAvatarSide);
    }
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        setSource(cr, CommonColors::appBarColor);
        // Fills bandHeight() and not the whole allocation, so the lower part of the avatar can
        // hang over unpainted ground.
        cr->rectangle(0, 0, get_allocated_width(), bandHeight());
        cr->fill();
        return true;
    }
};

class Circle : public WindowlessDrawingArea {
  public:
    Circle() { set_size_request(kAvatarSide, kAvatarSide); }

  protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        // The shorter side keeps the circle round and inside the area even if the allocation is
        // not square.
        const double side = std::min(get_allocated_width(), get_allocated_height());
        setSource(cr, kAvatarFill);
        cr->arc(side / 2, side / 2, side / 2, 0, 2 * M_PI);
        cr->fill();
        return true;
    }
};

// Blank space of a share of the window's width.
class Gap : public WindowlessDrawingArea {
  public:
    explicit Gap(int divisor) : divisor_(divisor) {}

  protected:
    void get_preferred_width_vfunc(int& minimum, int& natural) const override {
        // Integer division, so divisor_ must not be 0: in a window 990 wide the cashier row's gap
        // (divisor 9) is 110 and the price list row's (divisor 11) is 90. GTK may cache the
        // result, so a new window size shows only after queue_resize().
        minimum = natural = windowSize(*this).get_width() / divisor_;
    }

  private:
    int divisor_;
};

// Sets up a label the page already owns and returns the same reference, so the call can stand
// inside pack_start(); no new widget is made.
Gtk::Label& rowLabel(Gtk::Label& label, const char* name) {
    label.set_name(name);
    label.set_xalign(0.0F);
    label.get_style_context()->add_class("pos-profile-row-label");
    return label;
}

}  // namespace

ProfilePage::ProfilePage() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_name("ProfilePage");
    get_style_context()->add_class("pos-profile");

    // The managed widgets belong to the containers they are added to; the page keeps plain
    // pointers to them, for resizing later, and must not delete them.
    band_ = Gtk::make_managed<Band>();
    circle_ = Gtk::make_managed<Circle>();
    initials_.set_name("avatarInitials");
    initials_.get_style_context()->add_class("pos-profile-initials");
    avatar_.set_name("profileAvatar");
    avatar_.add(*circle_);
    avatar_.add_overlay(initials_);
    bandArea_.add(*band_);
    bandArea_.add_overlay(avatar_);
    // The false connects ahead of the overlay's default handler, so placeAvatar() decides the
    // position first.
    bandArea_.signal_get_child_position().connect(sigc::mem_fun(*this, &ProfilePage::placeAvatar),
                                                  false);

    name_.set_name("profileName");
    name_.set_ellipsize(Pango::ELLIPSIZE_END);
    name_.set_margin_top(16);
    name_.set_margin_bottom(16);
    name_.set_margin_start(16);
    name_.set_margin_end(16);
    name_.get_style_context()->add_class("pos-profile-name");
    divider_.get_style_context()->add_class("pos-profile-divider");

    cashierGap_ = Gtk::make_managed<Gap>(9);
    priceListGap_ = Gtk::make_managed<Gap>(11);
    cashiers_.set_name("cashierChooser");
    priceLists_.set_name("priceListChooser");
    for (auto* row : {&cashierRow_, &priceListRow_}) {
        row->set_margin_start(16);
        row->set_margin_end(16);
        row->set_margin_top(12);
    }
    cashierRow_.pack_start(rowLabel(cashierLabel_, "changeCashierLabel"), Gtk::PACK_SHRINK);
    cashierRow_.pack_start(*cashierGap_, Gtk::PACK_SHRINK);
    cashierRow_.pack_start(cashiers_, Gtk::PACK_SHRINK);
    priceListRow_.pack_start(rowLabel(priceListLabel_, "changePriceListLabel"), Gtk::PACK_SHRINK);
    priceListRow_.pack_start(*priceListGap_, Gtk::PACK_SHRINK);
    priceListRow_.pack_start(priceLists_, Gtk::PACK_SHRINK);

    column_.pack_start(bandArea_, Gtk::PACK_SHRINK);
    column_.pack_start(name_, Gtk::PACK_SHRINK);
    column_.pack_start(divider_, Gtk::PACK_SHRINK);
    column_.pack_start(cashierRow_, Gtk::PACK_SHRINK);
    column_.pack_start(priceListRow_, Gtk::PACK_SHRINK);
    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller_.add(column_);
    pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
    // Empty until the stored agent data has been read; the cashier chooser until the cashiers.
    for (Gtk::Widget* managed : std::initializer_list<Gtk::Widget*>{&scroller_, &cashiers_}) {
        // This has to follow show_all(), which has already made the children visible. From here on
        // a parent's show_all() can't reveal these two; readAgent() shows the scroller and
        // buildUserSelection() the chooser.
        managed->set_no_show_all(true);
        managed->hide();
    }
}

ProfilePage::~ProfilePage() = default;

void ProfilePage::onAttached() {
    cashierLabel_.set_text(context().translate("changeCashier"));
    priceListLabel_.set_text(context().translate("changePriceList"));
    cashiers_.setAccessibleLabel(context().translate("changeCashier"));
    priceLists_.setAccessibleLabel(context().translate("changePriceList"));
    // The limits are given as functions, not numbers, because the window may change size: at a
    // height of 700 they yield 200 for the cashiers and 175 for the price lists.
    cashiers_.setMenuHeightLimit(
        [this] { return static_cast<int>(windowSize(*this).get_height() / 3.5); });
    priceLists_.setMenuHeightLimit([this] { return windowSize(*this).get_height() / 4; });
    keep(cashiers_.signalChosen().connect(sigc::mem_fun(*this, &ProfilePage::onCashierChosen)));
    keep(priceLists_.signalChosen().connect(sigc::mem_fun(*this, &ProfilePage::onPriceListChosen)));
    // A provider may signal before the agent data is there. refresh() then returns early, and
    // nothing is lost because readAgent() calls it at the end.
    keep(context().read<UserProvider>().signalChanged().connect(
        sigc::mem_fun(*this, &ProfilePage::refresh)));
    keep(context().read<CategoryProvider>().signalChanged().connect(
        sigc::mem_fun(*this, &ProfilePage::refresh)));
    issue(readAgent());
}

void ProfilePage::on_map() {
    Gtk::Box::on_map();
    // Built afresh each time it is shown: the agent may have changed since.
    if (attached()) {
        // Before the page is attached there is no context to read from; in that case onAttached()
        // starts the read.
        issue(readAgent());
    }
}

Task<void> ProfilePage::readAgent() {
    // Attaching and mapping can both ask for the data; a second request while one is under way
    // returns at once.
    if (readingAgent_) {
        co_return;
    }
    readingAgent_ = true;
    // Taken before the wait, because the page may be destroyed during it. No member may be touched
    // afterwards until this has been checked.
    auto alive = this->alive();
    MySharedPref prefs = context().services().prefs();
    auto reading = prefs.getUserData();
    LoginResponse agent = co_await reading;
    if (!alive) {
        co_return;
    }
    readingAgent_ = false;
    // An agent without a name is stored as an empty string, not as nullopt, so built() turns true
    // and the page still appears.
    agentName_ = agent.agentName.value_or("");
    scroller_.show();
    refresh();
    // Measured against the window as it is now, not as it was when the page was made.
    band_->queue_resize();
    cashierGap_->queue_resize();
    priceListGap_->queue_resize();
}

void ProfilePage::refresh() {
    // built() also guards the dereference of agentName_ further down.
    if (!attached() || !built()) {
        return;
    }
    const auto& users = context().read<UserProvider>();
    const auto& selected = users.selectedUser();
    initials_.set_text(avatarInitials(selected ? selected->name : std::nullopt));
    // The agent's name stands in only when no cashier is selected; a selected cashier without a
    // name leaves the label empty. The initials never come from the agent.
    name_.set_text(selected ? selected->name.value_or("") : *agentName_);
    buildUserSelection();
    buildPriceListSelection();
}

void ProfilePage::buildUserSelection() {
    const auto& users = context().read<UserProvider>();
    // No list yet hides the chooser, whereas a list that is there but empty still shows it,
    // without entries.
    if (!users.cashiers()) {
        cashiers_.hide();
        return;
    }
    std::vector<std::string> names;
    std::optional<std::size_t> chosen;
    const auto& selected = users.selectedUser();
    for (const auto& cashier : *users.cashiers()) {
        // The position is the number of names gathered so far: with ids 4, 7, 9 and 7 selected,
        // one name is stored when 7 comes up, so chosen is 1. If an id occurs twice, the first one
        // counts.
        if (selected && !chosen && cashier.id == selected->id) {
            chosen = names.size();
        }
        // A cashier without a name still takes up an entry. Skipping it would shift the positions
        // that onCashierChosen() uses as indexes into the provider's list.
        names.push_back(cashier.name.value_or(""));
    }
    cashiers_.setEntries(std::move(names), chosen);
    cashiers_.show();
}

void ProfilePage::buildPriceListSelection() {
    const auto& categories = context().read<CategoryProvider>();
    std::vector<std::string> names;
    for (const auto& item : categories.priceLists()) {
        names.push_back(item.name.value_or(""));
    }
    std::optional<std::size_t> chosen;
    if (categories.getSelectedPriceListItem()) {
        chosen = categories.selectedPriceListPosition();
    }
    // Counted before names is moved away. With fewer than two price lists there is nothing to
    // choose, so the chooser stays visible but insensitive.
    const bool choice = names.size() >= 2;
    priceLists_.setEntries(std::move(names), chosen);
    priceLists_.set_sensitive(choice);
}

// Checks the position against the provider's present list, ignores a pick of the cashier already
// selling, and switches at once to one without a PIN. For the others the dialog makes the switch,
// and the page hears of it through the provider's signal.
void ProfilePage::onCashierChosen(std::size_t position) {
    auto& users = context().read<UserProvider>();
    if (!users.cashiers() || position >= users.cashiers()->size()) {
        return;
    }
    // A copy, so the user stays valid whatever happens to the provider's list while the switch is
    // announced.
    const User chosen = (*users.cashiers())[position];
    if (users.selectedUser() && users.selectedUser()->id == chosen.id) {
        return;
    }
    if (!UserProvider::hasPin(chosen)) {
        users.setSelectedUser(chosen);
        return;
    }
    issue(context().navigator().push(std::make_unique<PinDialog>(chosen),
                                     RouteOptions{.modal = true}));
}

void ProfilePage::onPriceListChosen(std::size_t position) {
    auto& categories = context().read<CategoryProvider>();
    if (position < categories.priceLists().size()) {
        // A copy: the provider's list may be rebuilt while it notifies.
        const PriceListItem item = categories.priceLists()[position];
        categories.setSelectedPriceItem(item);
    }
}

// Returning true tells the overlay that area is filled in; false leaves any other child to the
// default placement. In a band area 800 wide the avatar starts at (800 - 150) / 2 = 325, and in
// one narrower than 150 at 0.
bool ProfilePage::placeAvatar(Gtk::Widget* child, Gdk::Rectangle& area) {
    if (child != &avatar_) {
        return false;
    }
    const auto window = windowSize(*this);
    area.set_width(kAvatarSide);
    area.set_height(kAvatarSide);
    area.set_x(std::max((bandArea_.get_allocated_width() - kAvatarSide) / 2, 0));
    // Must stay the same share of the window as Band::avatarTop(), which reserves the height for
    // the avatar.
    area.set_y(window.get_height() / 6);
    return true;
}

void ProfilePage::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::Box::on_size_allocate(allocation);
    const auto window = windowSize(*this);
    // Goes on only when the window's size differs from the one remembered. The resizes queued
    // below bring another allocation, which would otherwise queue more of them without end.
    if (attached() &&
        (window.get_width() != windowWidth_ || window.get_height() != windowHeight_)) {
        windowWidth_ = window.get_width();
        windowHeight_ = window.get_height();
        // The band and the gaps follow the window: measured again after this allocation.
        afterFrame([this] {
            band_->queue_resize();
            cashierGap_->queue_resize();
            priceListGap_->queue_resize();
        });
    }
}

}  // namespace pos
