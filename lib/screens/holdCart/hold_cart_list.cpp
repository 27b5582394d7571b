/*
 * Lists the held carts as cards, with the details of the selected one beside them when the window
 * is wide. Provider signals and layout changes both end in refresh(), which picks the empty view
 * or the cards and shows or hides the details. A tap stores the position in HoldCartProvider,
 * which the details read from; in the narrow layout it also opens them as a page. Split divides
 * the width between the two halves.
 */
#include "screens/holdCart/hold_cart_list.h"

#include <algorithm>
#include <string>

#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/request_messages.h"
#include "providers/hold_cart_provider.h"
#include "screens/dashboard/wide_layout.h"

namespace pos {
namespace {

constexpr int kAnimationSide = 250;
constexpr const char* kSelectedCard = "pos-hold-card-selected";

Gtk::Label& cardText(const std::string& text, const char* name, float xalign) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_name(name);
    label->set_xalign(xalign);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    return *label;
}

}  // namespace

HoldCartList::Split::Split(Gtk::Widget& list, Gtk::Widget& details)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL), list_(list), details_(details) {
    pack_start(list_, Gtk::PACK_EXPAND_WIDGET);
    pack_start(details_, Gtk::PACK_EXPAND_WIDGET);
}

void HoldCartList::Split::on_size_allocate(Gtk::Allocation& allocation) {
    // The box lays itself out first; the children are then placed again, side by side.
    Gtk::Box::on_size_allocate(allocation);
    // With the details hidden, the box has already given the list the whole width.
    if (!details_.get_visible()) {
        return;
    }
    int listMinimum = 0;
    int listNatural = 0;
    int detailsMinimum = 0;
    int detailsNatural = 0;
    list_.get_preferred_width_for_height(allocation.get_height(), listMinimum, listNatural);
    details_.get_preferred_width_for_height(allocation.get_height(), detailsMinimum,
                                            detailsNatural);
    const int width = allocation.get_width();
    // The list gets a quarter of the window, but not less than its minimum, and gives way when the
    // details need the room. With minimums of 200 and 400 in a window 1200 wide, a split of 1200
    // gives 300 and 900. If the split itself has only 600, the list is capped at 600 - 400 = 200
    // and the details get 400.
    int listWidth = std::max(windowSize(*this).get_width() / 4, listMinimum);
    listWidth = std::min(listWidth, std::max(width - detailsMinimum, listMinimum));
    Gtk::Allocation listArea(allocation.get_x(), allocation.get_y(), listWidth,
                             allocation.get_height());
    // A Gtk::Box has no window of its own, so child positions count from the box's own x and y,
    // not from zero.
    Gtk::Allocation detailsArea(allocation.get_x() + listWidth, allocation.get_y(),
                                std::max(width - listWidth, detailsMinimum),
                                allocation.get_height());
    list_.size_allocate(listArea);
    details_.size_allocate(detailsArea);
}

HoldCartList::HoldCartList()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      animation_("assets/lottie/empty_cart.json", kAnimationSide, kAnimationSide),
      split_(listScroller_, details_) {
    set_name("HoldCartList");
    animation_.set_name("holdCartEmptyAnimation");
    emptyText_.set_name("noHoldCartItems");
    emptyText_.set_justify(Gtk::JUSTIFY_CENTER);
    emptyText_.get_style_context()->add_class("pos-hold-empty-text");
    empty_.set_valign(Gtk::ALIGN_CENTER);
    empty_.set_halign(Gtk::ALIGN_CENTER);
    empty_.pack_start(animation_, Gtk::PACK_SHRINK);
    empty_.pack_start(emptyText_, Gtk::PACK_SHRINK);

    cardBox_.set_name("holdCards");
    cardBox_.set_valign(Gtk::ALIGN_START);
    cardBox_.get_style_context()->add_class("pos-hold-cards");
    listScroller_.set_name("holdCartCards");
    listScroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    listScroller_.add(cardBox_);

    stack_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
    stack_.add(empty_, "empty");
    stack_.add(split_, "cards");
    pack_start(failureBar_, Gtk::PACK_SHRINK);
    pack_start(stack_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
    // Beside the list only in the wide layout, whatever a parent's show_all() does.
    details_.set_no_show_all(true);
    details_.hide();
}

HoldCartList::~HoldCartList() = default;

void HoldCartList::onAttached() {
    emptyText_.set_text(context().translate("noHoldCartItems"));
    // The details are a screen too and follow the provider by themselves once attached; this list
    // only controls whether they are visible.
    attachChild(details_);
    auto& held = context().read<HoldCartProvider>();
    keep(held.signalChanged().connect(sigc::mem_fun(*this, &HoldCartList::refresh)));
    keep(failureBar_.signalRetry().connect(
        [this] { issue(context().read<HoldCartProvider>().fetchCartProductFromDatabase()); }));
    // The provider has a selected index even before any tap, so without this flag a card would
    // look chosen on arrival.
    tapped_ = false;
    refresh();
}

// Gives null for a position past the last card, so callers have to test the result.
Gtk::Button* HoldCartList::card(std::size_t position) const {
    return position < cards_.size() ? cards_[position].get() : nullptr;
}

void HoldCartList::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::Box::on_size_allocate(allocation);
    if (attached() && isTablet(*this) != wide_ && !layoutDue_) {
        // The details come and go with the layout: not while sizes are handed out.
        layoutDue_ = true;
        // layoutDue_ lets one refresh serve however many allocations arrive before it runs.
        // refresh() then stores the new layout in wide_, which ends the mismatch that led here.
        afterFrame([this] {
            layoutDue_ = false;
            refresh();
        });
    }
}

void HoldCartList::refresh() {
    // Measured again on each refresh, so the details below match the window as it is now.
    wide_ = isTablet(*this);
    auto& held = context().read<HoldCartProvider>();
    if (held.readFailure().empty()) {
        failureBar_.hide();
    } else {
        // A failed read does not end the refresh: the bar appears above whichever view follows,
        // and its retry button fetches again.
        failureBar_.showFailure(kSomethingWentWrong, held.readFailure());
    }
    if (!held.hasHeldCarts()) {
        for (auto& card : cards_) {
            cardBox_.remove(*card);
        }
        cards_.clear();
        // Cleared together with the cards, so the next held cart is seen as a change and gets its
        // card built.
        shownCarts_.clear();
        details_.hide();
        stack_.set_visible_child(empty_);
        return;
    }
    rebuildCards();
    details_.set_visible(wide_);
    stack_.set_visible_child(split_);
}

void HoldCartList::rebuildCards() {
    // Dereferenced without a test: refresh() gets here only after hasHeldCarts() has said yes.
    const auto& carts = *context().read<HoldCartProvider>().holdCarts();
    // A tap only moves the selection: its card must outlive its own click.
    if (carts == shownCarts_ && cards_.size() == carts.size()) {
        markSelected();
        return;
    }
    // Keeps a copy to compare with at the next refresh; it has to change together with cards_, or
    // the shortcut above would keep outdated cards.
    shownCarts_ = carts;
    for (auto& card : cards_) {
        cardBox_.remove(*card);
    }
    cards_.clear();
    for (std::size_t position = 0; position < carts.size(); ++position) {
        const auto& held = carts[position].cart;
        const std::string customer = held.customer ? held.customer->name.value_or("") : "";
        const std::string total = HoldCartProvider::listTotalText(held);
        auto card = std::make_unique<Gtk::Button>();
        card->set_name("holdCard" + std::to_string(position));
        card->get_style_context()->add_class("pos-hold-card");
        // The button holds a grid instead of a label, so its accessible name is put together from
        // the texts on the card.
        card->get_accessible()->set_name(customer + " " + total + " " + held.date);
        auto* grid = Gtk::make_managed<Gtk::Grid>();
        grid->set_column_spacing(8);
        grid->set_row_spacing(4);
        auto& name = cardText(customer, "holdCardCustomer", 0.0F);
        name.set_hexpand(true);
        name.get_style_context()->add_class("pos-hold-card-strong");
        auto& amount = cardText(total, "holdCardTotal", 1.0F);
        amount.get_style_context()->add_class("pos-hold-card-strong");
        // An empty date is replaced by a space, so the row with the date label remains.
        auto& date = cardText(context().translate("date") + " - " +
                                  (held.date.empty() ? std::string(" ") : held.date),
                              "holdCardDate", 0.0F);
        grid->attach(name, 0, 0);
        grid->attach(amount, 1, 0);
        grid->attach(date, 0, 1, 2, 1);
        card->add(*grid);
        // The position is captured by value. It stays right because any change in the carts
        // replaces all the cards and their handlers.
        card->signal_clicked().connect([this, position] { onTapped(position); });
        cardBox_.pack_start(*card, Gtk::PACK_SHRINK);
        card->show_all();
        cards_.push_back(std::move(card));
    }
    markSelected();
}

void HoldCartList::markSelected() {
    const std::size_t selected = context().read<HoldCartProvider>().selectedIndex();
    for (std::size_t position = 0; position < cards_.size(); ++position) {
        auto style = cards_[position]->get_style_context();
        // Goes through every card, so the previous one loses its mark: after a tap that selects
        // index 1, card 1 gets the class and cards 0 and 2 are without it.
        if (tapped_ && position == selected) {
            style->add_class(kSelectedCard);
        } else {
            style->remove_class(kSelectedCard);
        }
    }
}

void HoldCartList::onTapped(std::size_t position) {
    // Set before the provider is told, since a refresh during that call reads the flag in
    // markSelected().
    tapped_ = true;
    const bool wide = isTablet(*this);
    auto& navigator = context().navigator();
    // The selection has to be stored before the page is pushed, because the page reads the
    // selected cart when it attaches.
    context().read<HoldCartProvider>().setSelectedOrderIndex(position);
    if (!wide) {
        issue(
            navigator.push(std::make_unique<HoldCartDetails>(HoldCartDetails::Placement::ownPage)));
    }
}

}  // namespace pos
