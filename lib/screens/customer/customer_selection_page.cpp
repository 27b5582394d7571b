/*
 * Lets the cashier search, pick, edit or add a customer, and closes with the result. Widgets are
 * built in the constructor, but texts, state and signal handlers wait for onAttached(), which has
 * the context. User actions go to the CustomerSelection in state_; its change signal runs
 * refresh(), which brings the widgets in line with it. Keys, taps and buttons therefore do not
 * update the list directly. The edit and add forms run as coroutines that wait for the pushed
 * page's result.
 */
#include "screens/customer/customer_selection_page.h"

#include <gdk/gdkkeysyms.h>

#include <any>
#include <optional>
#include <utility>

#include "customWidgets/offline_notice.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/request_messages.h"
#include "screens/customer/add_customer.h"
#include "screens/customer/edit_customer.h"

namespace pos {
namespace {

constexpr int kButtonMargin = 16;

// The pointer form of any_cast gives null for an empty or differently typed result instead of
// throwing, so such a result reads the same as a form closed without a customer.
std::optional<Customer> formResult(const std::any& result) {
    const auto* customer = std::any_cast<std::optional<Customer>>(&result);
    return customer ? *customer : std::nullopt;
}

}  // namespace

CustomerSelectionPage::CustomerSelectionPage()
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), appBar_("", [this] { context().navigator().goBack(); }) {
    set_name("CustomerSelectionPage");
    appBar_.set_name("customerAppBar");
    appBar_.title().set_name("customerTitle");

    field_.set_name("customerSearchField");
    field_.set_has_frame(false);
    field_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
    field_.get_style_context()->add_class("pos-search-field");
    hint_.set_name("customerSearchHint");
    hint_.set_xalign(0);
    hint_.set_halign(Gtk::ALIGN_FILL);
    // After the field's search icon.
    hint_.set_margin_start(28);
    hint_.get_style_context()->add_class("pos-search-hint");
    fieldArea_.add(field_);
    fieldArea_.add_overlay(hint_);
    // Clicks on the hint text fall through to the field beneath it.
    fieldArea_.set_overlay_pass_through(hint_, true);
    // Keeps the search area hidden when show_all() runs. It also stops show_all() from reaching
    // the field inside, which is why refresh() shows field_ itself.
    fieldArea_.set_no_show_all(true);
    fieldArea_.set_name("customerSearchArea");
    appBar_.pack_start(fieldArea_, Gtk::PACK_EXPAND_WIDGET);

    appBarButton(
        searchButton_, "customerSearchButton",
        *Gtk::make_managed<Gtk::Image>("system-search-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR),
        "Search (Ctrl+F)");
    appBar_.pack_start(searchButton_, Gtk::PACK_SHRINK);
    doneButton_.set_name("customerDoneButton");
    doneButton_.set_relief(Gtk::RELIEF_NONE);
    doneButton_.get_style_context()->add_class("pos-app-bar-button");
    appBar_.pack_start(doneButton_, Gtk::PACK_SHRINK);

    waiting_.set_name("customerWaiting");
    noCustomer_.set_name("noCustomerFound");
    noCustomer_.get_style_context()->add_class("pos-no-products");
    body_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
    body_.add(waiting_, "waiting");
    body_.add(noCustomer_, "noCustomerFound");
    body_.add(list_, "list");
    body_.set_visible_child(waiting_);

    column_.pack_start(appBar_, Gtk::PACK_SHRINK);
    column_.pack_start(failureBar_, Gtk::PACK_SHRINK);
    column_.pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
    overlay_.add(column_);

    addButton_.set_name("addCustomerButton");
    addButton_.set_image_from_icon_name("contact-new-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
    addButton_.get_style_context()->add_class("pos-floating-button");
    addButton_.set_halign(Gtk::ALIGN_END);
    addButton_.set_valign(Gtk::ALIGN_END);
    addButton_.set_margin_end(kButtonMargin);
    addButton_.set_margin_bottom(kButtonMargin);
    overlay_.add_overlay(addButton_);
    pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
    // Shown only over an empty field, whatever a parent's show_all() does.
    hint_.set_no_show_all(true);
}

CustomerSelectionPage::~CustomerSelectionPage() = default;

void CustomerSelectionPage::onAttached() {
    const auto title = context().translate("selectCustomer");
    appBar_.title().set_text(title);
    appBar_.title().get_accessible()->set_name(title);
    hint_.set_text(context().translate("search") + "...");
    field_.get_accessible()->set_name(context().translate("search"));
    doneButton_.set_label(context().translate("done"));
    doneButton_.get_accessible()->set_name(context().translate("done"));
    noCustomer_.set_text(context().translate("noCustomerFound"));
    list_.setEditText(context().translate("edit"));
    const auto add = context().translate("addNewCustomer");
    addButton_.set_tooltip_text(add);
    addButton_.get_accessible()->set_name(add);

    // Created before the handlers below are connected, since most of them use state_ without
    // checking it.
    state_ = std::make_unique<CustomerSelection>(context().services().database());
    keep(state_->signalChanged().connect(sigc::mem_fun(*this, &CustomerSelectionPage::refresh)));
    keep(searchButton_.signal_clicked().connect(
        sigc::mem_fun(*this, &CustomerSelectionPage::toggleSearch)));
    keep(doneButton_.signal_clicked().connect(sigc::mem_fun(*this, &CustomerSelectionPage::done)));
    keep(addButton_.signal_clicked().connect([this] { issue(addNewCustomer()); }));
    keep(field_.signal_changed().connect([this] {
        hint_.set_visible(field_.get_text().empty());
        // Two cases must not become a search: refresh() clearing the field itself, and a change
        // outside search mode. The hint is updated in either case.
        if (!settingField_ && state_->searchMode()) {
            state_->setSearchText(field_.get_text());
        }
    }));
    keep(field_.signal_activate().connect(sigc::mem_fun(*this, &CustomerSelectionPage::done)));
    // Passing false connects this ahead of the entry's own handler, which would otherwise use the
    // arrows for the caret or focus.
    keep(field_.signal_key_press_event().connect(
        sigc::mem_fun(*this, &CustomerSelectionPage::onFieldKey), false));
    keep(list_.signalTapped().connect([this](std::size_t index) { state_->toggleRow(index); }));
    keep(list_.signalEdit().connect([this](std::size_t index) { issue(editCustomer(index)); }));
    keep(failureBar_.signalRetry().connect([this] { issue(state_->readAgain()); }));
    refresh();
}

void CustomerSelectionPage::onDetached() {
    // A page that was never attached has no state. The object is kept after its block is disposed,
    // so state_ remains non-null.
    if (state_) {
        state_->block().dispose();
    }
}

void CustomerSelectionPage::refresh() {
    if (!state_) {
        return;
    }
    // showingSearch_ remembers what the widgets show, so focus moves only when the mode really
    // changes and not on every refresh.
    if (state_->searchMode() != showingSearch_) {
        showingSearch_ = state_->searchMode();
        appBar_.title().set_visible(!showingSearch_);
        fieldArea_.set_visible(showingSearch_);
        field_.set_visible(showingSearch_);
        if (showingSearch_) {
            hint_.set_visible(field_.get_text().empty());
            field_.grab_focus();
        } else {
            // Clearing the text fires the field's change signal; the flag stops that from being
            // sent on as a new search text.
            settingField_ = true;
            field_.set_text("");
            settingField_ = false;
            searchButton_.grab_focus();
        }
    }
    if (state_->readFailure().empty()) {
        failureBar_.hide();
    } else {
        failureBar_.showFailure(kSomethingWentWrong, state_->readFailure());
    }
    switch (state_->body()) {
        case CustomerSelection::Body::Waiting:
            body_.set_visible_child(waiting_);
            break;
        case CustomerSelection::Body::NoCustomerFound:
            body_.set_visible_child(noCustomer_);
            break;
        case CustomerSelection::Body::List:
            body_.set_visible_child(list_);
            break;
    }
    const auto& shown = state_->customers();
    if (shown.items != drawn_) {
        // drawn_ is null until the first list has been drawn, so only the lists after it are
        // scrolled to the top.
        const bool freshSearch = drawn_ != nullptr;
        drawn_ = shown.items;
        list_.setCustomers(shown);
        // A new result starts from its first row.
        if (freshSearch) {
            list_.scrollToTop();
        }
    }
    const int selected = state_->selectedIndex();
    // Has to follow setCustomers(), because the index refers to the new list.
    list_.setSelected(selected);
    // The row is scrolled to only when the selection changes. Otherwise any refresh would pull
    // back a list that the cashier had scrolled away from the selected row.
    if (selected >= 0 && selected != drawnSelection_) {
        list_.showRow(static_cast<std::size_t>(selected));
    }
    drawnSelection_ = selected;
}

void CustomerSelectionPage::toggleSearch() {
    state_->searchPressed();
}

void CustomerSelectionPage::openSearch() {
    // searchPressed() also leaves the search, as onBack() uses it, so it is called only when the
    // search is closed. The focus is taken again for a search that is already open.
    if (!state_->searchMode()) {
        state_->searchPressed();
    }
    field_.grab_focus();
}

bool CustomerSelectionPage::onBack() {
    // Escape leaves the search first, then the page.
    if (state_ && state_->searchMode()) {
        state_->searchPressed();
        return true;
    }
    return false;
}

void CustomerSelectionPage::done() {
    if (!state_) {
        return;
    }
    // The result is an optional<Customer> whether or not a customer is selected, so its type stays
    // the same for an any_cast, which needs an exact match.
    context().navigator().pop(std::optional<Customer>(state_->done()));
}

// Serves both the search field and the page's own key handler, so the selection moves the same way
// with or without the field focused. Returning false leaves other keys to the caller's normal
// handling.
bool CustomerSelectionPage::onFieldKey(GdkEventKey* event) {
    // The arrows move the selection, not the caret or the focus.
    switch (event->keyval) {
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            state_->moveSelection(-1);
            return true;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            state_->moveSelection(1);
            return true;
        case GDK_KEY_Page_Up:
            state_->moveSelection(-10);
            return true;
        case GDK_KEY_Page_Down:
            state_->moveSelection(10);
            return true;
        default:
            return false;
    }
}

bool CustomerSelectionPage::on_key_press_event(GdkEventKey* event) {
    if (Gtk::Box::on_key_press_event(event)) {
        return true;
    }
    if (!state_) {
        return false;
    }
    // The mask drops lock states such as Num Lock, which would otherwise make the comparisons
    // below fail. Caps Lock can still turn the key into F, hence both letters.
    const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if (modifiers == GDK_CONTROL_MASK &&
        (event->keyval == GDK_KEY_f || event->keyval == GDK_KEY_F)) {
        openSearch();
        return true;
    }
    // Comes before the typing case below, so navigation keys are used up before the search can
    // open.
    if (onFieldKey(event)) {
        return true;
    }
    if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
        done();
        return true;
    }
    // Typing starts the search with what was typed.
    const gunichar typed = gdk_keyval_to_unicode(event->keyval);
    // Spaces and control characters do not open the search, and a focused field handles its own
    // typing.
    if (modifiers == 0 && typed != 0 && g_unichar_isprint(typed) && !g_unichar_isspace(typed) &&
        !field_.has_focus()) {
        openSearch();
        char utf8[8] = {};
        // The length is in bytes, as insert_text() expects: é gives 2. The insertion fires the
        // field's change signal, which passes the text on as the search.
        const int length = g_unichar_to_utf8(typed, utf8);
        int position = field_.get_text_length();
        field_.insert_text(Glib::ustring(utf8, utf8 + length), length, position);
        // Puts the caret after the inserted character; left at the start, it would make the next
        // one land in front.
        field_.set_position(-1);
        return true;
    }
    return false;
}

// Opens the form for the row and hands its result to the state. An index for which beginEdit()
// gives no customer opens nothing.
Task<void> CustomerSelectionPage::editCustomer(std::size_t index) {
    if (refusedWhileOffline(context(), kCustomerNeedsBackOffice)) {
        co_return;
    }
    // Taken before the wait, because this page can go away while the form is open. After co_await
    // no member may be touched until the check has passed.
    auto alive = this->alive();
    auto customer = state_->beginEdit(index);
    if (!customer) {
        co_return;
    }
    auto editing = context().navigator().push(std::make_unique<EditCustomer>(*customer));
    auto result = co_await editing;
    if (!alive) {
        co_return;
    }
    // Also called with an empty value when the form closes without a customer, so each edit begun
    // is ended as long as the page lives.
    state_->editFinished(formResult(result));
}

// Works like editCustomer(), but a created customer also closes this page. If createFinished()
// returns nothing, as it may for a cancelled form, the page stays open.
Task<void> CustomerSelectionPage::addNewCustomer() {
    if (refusedWhileOffline(context(), kCustomerNeedsBackOffice)) {
        co_return;
    }
    auto alive = this->alive();
    auto creating = context().navigator().push(std::make_unique<AddCustomer>());
    auto result = co_await creating;
    if (!alive) {
        co_return;
    }
    // A customer made here is the sale's customer: the page closes with it at once.
    if (auto created = state_->createFinished(formResult(result))) {
        context().navigator().pop(std::optional<Customer>(std::move(created)));
    }
}

}  // namespace pos
