/*
 * Searches products as the cashier types, shows the matches in a grid and adds a tapped one to the
 * cart. Each edit of the field starts a query on the SearchProvider; the page doesn't wait for it
 * but redraws when the provider signals a change. Every redraw passes the results through the
 * price list filter and then switches the stack between the grid and the "no products" text.
 */
#include "screens/search/search_page.h"

#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/home/product_filter_logic.h"
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "providers/search_provider.h"

namespace pos {

// Needs no context yet: the back button's callback asks for it only when it runs, and the
// translated texts are set in onAttached().
SearchPage::SearchPage(ImageCache& images)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      back_([this] { context().navigator().goBack(); }),
      grid_(images, &SearchPage::columnsFor) {
    set_name("SearchPage");
    appBar_.set_name("searchAppBar");
    appBar_.get_style_context()->add_class("pos-app-bar");
    back_.set_name("searchBackButton");
    field_.set_name("searchField");
    field_.set_has_frame(false);
    field_.get_style_context()->add_class("pos-search-field");
    hint_.set_name("searchHint");
    hint_.set_xalign(0);
    hint_.set_halign(Gtk::ALIGN_FILL);
    hint_.get_style_context()->add_class("pos-search-hint");
    fieldArea_.add(field_);
    fieldArea_.add_overlay(hint_);
    // Lets clicks on the hint through to the entry beneath it.
    fieldArea_.set_overlay_pass_through(hint_, true);
    field_.signal_changed().connect([this] { hint_.set_visible(field_.get_text().empty()); });
    appBar_.pack_start(back_, Gtk::PACK_SHRINK);
    appBar_.pack_start(fieldArea_, Gtk::PACK_EXPAND_WIDGET);

    noProducts_.set_name("noProducts");
    noProducts_.get_style_context()->add_class("pos-no-products");
    body_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
    body_.add(noProducts_, "noProducts");
    body_.add(grid_, "results");
    grid_.signalTapped().connect(sigc::mem_fun(*this, &SearchPage::onTapped));

    pack_start(appBar_, Gtk::PACK_SHRINK);
    pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
    // Shown only over an empty field, whatever a parent's show_all() does.
    hint_.set_no_show_all(true);
}

SearchPage::~SearchPage() = default;

// A portrait or square window needs more than 600 for 4 columns: 601 by 601 gets 4, 600 by 600
// gets 2. Landscape gets 4 at any width, so 500 by 400 does too.
int SearchPage::columnsFor(int windowWidth, int windowHeight) {
    if (windowWidth > 600 && windowWidth <= windowHeight) {
        return 4;
    }
    return windowWidth > windowHeight ? 4 : 2;
}

void SearchPage::onAttached() {
    hint_.set_text(context().translate("search") + "...");
    field_.get_accessible()->set_name(context().translate("search"));
    noProducts_.set_text(context().translate("noProducts"));
    auto& search = context().read<SearchProvider>();
    keep(search.signalChanged().connect(sigc::mem_fun(*this, &SearchPage::showResults)));
    keep(field_.signal_changed().connect(
        [this, &search] { issue(search.queryProductFromDatabase(field_.get_text())); }));
    // The provider may still hold results from an earlier search, and no signal would announce
    // those.
    showResults();
}

void SearchPage::on_map() {
    Gtk::Box::on_map();
    field_.grab_focus();
}

void SearchPage::showResults() {
    // A local list, so that filtering it and moving it into the grid leave the provider's own list
    // alone.
    auto results = context().read<SearchProvider>().results();
    filterPriceList(results, context().read<CategoryProvider>());
    // Tested after the filter, since matches may exist with none left for the selected price list,
    // and before the move below, which gives the list away.
    if (results.empty()) {
        body_.set_visible_child(noProducts_);
    } else {
        body_.set_visible_child(grid_);
    }
    // Also runs for an empty list, so the hidden grid doesn't keep the products of the search
    // before.
    grid_.setProducts(std::move(results));
}

void SearchPage::onTapped(const std::shared_ptr<Product>& product) {
    // The cart line is a record of its own: edits on the cart page leave the results alone.
    context().read<CartCountNotifier>().addToCart(product, false);
    auto& snacks = context().snackBars();
    // Clears the message of an earlier tap first, so that the new one takes its place.
    snacks.removeCurrentSnackBar();
    snacks.showSnackBar(context().translate("addedToCart"), SnackKind::black);
}

}  // namespace pos
