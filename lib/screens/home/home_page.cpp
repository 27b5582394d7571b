/*
 * Shows the catalogue's products and puts a tapped one into the cart. Values of the catalogue flow
 * arrive in show(), which switches the stack between the progress bar and the products; a
 * completed value replaces catalogue_ and asks for a filter run. A change in the categories asks
 * for the same run, so both paths meet in applyFilter(), which updates the grid. That run waits in
 * the main loop's idle queue, and selectionChanged_ carries the reason to it.
 */
#include "screens/home/home_page.h"

#include <utility>

#include "customWidgets/common_widgets.h"
#include "customWidgets/offline_notice.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/home/shown_products.h"
#include "flows/request_messages.h"
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "screens/dashboard/wide_layout.h"
#include "screens/search/search_page.h"

namespace pos {
namespace {

// The gap in pixels below the floating buttons, and to their right when they are not centred.
constexpr int kButtonMargin = 16;

// The button shows no text, so the label becomes its tooltip and the name that assistive
// technology reads. The same button is returned, so that the caller can connect its click in one
// expression.
Gtk::Button& floatingButton(Gtk::Button& button, const char* name, const char* icon,
                            const char* label) {
    button.set_name(name);
    button.set_image_from_icon_name(icon, Gtk::ICON_SIZE_LARGE_TOOLBAR);
    button.set_tooltip_text(label);
    button.get_accessible()->set_name(label);
    button.get_style_context()->add_class("pos-floating-button");
    return button;
}

}  // namespace

HomePage::HomePage(CartCountNotifier& cart, CategoryProvider& categories, FlowServices services,
                   ImageCache& images)
    : cart_(cart),
      categories_(categories),
      images_(images),
      bloc_(std::move(services)),
      grid_(images) {
    set_name("HomePage");
    body_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
    body_.add(empty_, "empty");
    body_.add(*CommonWidgets::showProgressbar(), "loading");
    body_.add(area_, "products");
    failureBar_.signalRetry().connect([this] { issue(bloc_.retryDownload()); });
    column_.pack_start(failureBar_, Gtk::PACK_SHRINK);
    column_.pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
    add(column_);

    floatingButton(sync_, "syncButton", "view-refresh-symbolic", "Sync")
        .signal_clicked()
        .connect([this] {
            // A sync offline would only empty the grid while it waits for pages that never come.
            if (!refusedWhileOffline(context(), kSyncNeedsBackOffice)) {
                issue(bloc_.getUOMList(true));
                // Categories stored since the drawer last read them show up with the sync.
                issue(categories_.fetchDataFromDb());
            }
        });
    floatingButton(search_, "searchButton", "system-search-symbolic", "Search")
        .signal_clicked()
        .connect(sigc::mem_fun(*this, &HomePage::openSearch));
    // Replaces the plain tooltip that floatingButton() has just set, so it has to come after that
    // call.
    search_.set_tooltip_text(withShortcut("Search", ShortcutAction::search));
    buttons_.set_name("floatingButtons");
    buttons_.pack_start(sync_, Gtk::PACK_SHRINK);
    buttons_.pack_start(search_, Gtk::PACK_SHRINK);
    add_overlay(buttons_);
    // With false the handler runs before the overlay's own, which then places only the children
    // that placeButtons() declines.
    signal_get_child_position().connect(sigc::mem_fun(*this, &HomePage::placeButtons), false);

    grid_.signalTapped().connect(sigc::mem_fun(*this, &HomePage::onTapped));
    categoriesChanged_ = categories_.signalChanged().connect([this] {
        selectionChanged_ = true;
        scheduleFilter();
    });
    show_all();
    // Has to follow show_all(), because a Gtk::Stack does not switch to a child that is hidden.
    body_.set_visible_child(empty_);
    // Listening starts last, when all the widgets that show() touches are in place.
    bloc_.stream().listen([this](const Response<ProductList>& value) { show(value); });
}

void HomePage::openSearch() {
    if (attached()) {
        issue(context().navigator().push(std::make_unique<SearchPage>(images_)));
    }
}

void HomePage::onAttached() {
    attachChild(cartPage_);
}

// The callbacks capture this page, so they are cut off before its members go. A filter run still
// waiting is dropped.
HomePage::~HomePage() {
    bloc_.stream().close();
    categoriesChanged_.disconnect();
    filterIdle_.disconnect();
}

void HomePage::show(const Response<ProductList>& value) {
    switch (value.status) {
        case Status::LOADING:
            failureBar_.hide();
            body_.set_visible_child("loading");
            return;
        case Status::ERROR:
            // What is shown so far stays, the cart included; the bar says what failed.
            body_.set_visible_child(area_);
            failureBar_.showFailure(value.message.value_or(kSomethingWentWrong),
                                    bloc_.failureReason(), !bloc_.downloading());
            return;
        case Status::COMPLETED:
            failureBar_.hide();
            // A completed value without data counts as an empty list, and the next filter run
            // works from that.
            catalogue_ = value.data.value_or(ProductList{});
            body_.set_visible_child(area_);
            scheduleFilter();
            return;
    }
}

void HomePage::scheduleFilter() {
    if (filterIdle_.connected()) {
        return;
    }
    // Ahead of the next frame, once for any number of changes before it.
    filterIdle_ = Glib::signal_idle().connect(
        [this] {
            // Returning false afterwards removes the idle source and ends the connection, so that
            // scheduleFilter() can queue another run.
            applyFilter();
            return false;
        },
        Glib::PRIORITY_HIGH_IDLE);
}

void HomePage::applyFilter() {
    // The exchange reads the flag and clears it in one step, so one selection change counts for
    // one run. The result is either a whole list for the grid or only the products to append.
    auto change = shown_.update(catalogue_, categories_, std::exchange(selectionChanged_, false));
    if (change.replace) {
        grid_.setProducts(std::move(change.products));
    } else {
        grid_.appendProducts(change.products);
    }
    // More products of the same category leave the scroll position alone. Going from category 2 to
    // 5 scrolls to the top once; the next run finds 5 in both places and does not.
    if (categories_.selected() != filteredCategory_) {
        filteredCategory_ = categories_.selected();
        grid_.scrollToTop();
    }
}

void HomePage::onTapped(const std::shared_ptr<Product>& product) {
    cart_.addToCart(product, false);
    auto& snacks = context().snackBars();
    snacks.removeCurrentSnackBar();
    snacks.showSnackBar(context().translate("addedToCart"), SnackKind::black);
}

bool HomePage::placeButtons(Gtk::Widget* widget, Gdk::Rectangle& box) {
    if (widget != &buttons_) {
        return false;
    }
    int minimum = 0;
    int natural = 0;
    buttons_.get_preferred_width(minimum, natural);
    const int width = natural;
    // This call overwrites natural, which is why the width was copied out first.
    buttons_.get_preferred_height_for_width(width, minimum, natural);
    const int height = natural;
    const int pageWidth = get_allocated_width();
    // On a page 800 wide with buttons 48 wide, the tablet layout centres them at x = 376;
    // otherwise they stand at 800 - 48 - 16 = 736.
    const int x = isTablet(*this) ? (pageWidth - width) / 2 : pageWidth - width - kButtonMargin;
    box = Gdk::Rectangle(x, get_allocated_height() - height - kButtonMargin, width, height);
    return true;
}

}  // namespace pos
