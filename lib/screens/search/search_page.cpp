#include "screens/search/search_page.h"

#include <stdexcept>

#include "engine/app_frame.h"
#include "my_app.h"
#include "providers/cart_count_notifier.h"
#include "providers/category_provider.h"
#include "providers/search_provider.h"
#include "flows/home/product_filter_logic.h"

namespace pos {

SearchPage::SearchPage() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    set_name("SearchPage");
    appBar_.set_name("searchAppBar");
    appBar_.get_style_context()->add_class("pos-app-bar");
    back_.set_name("searchBackButton");
    back_.set_relief(Gtk::RELIEF_NONE);
    back_.set_image_from_icon_name("go-previous-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
    back_.set_tooltip_text("Back");
    back_.get_accessible()->set_name("Back");
    back_.get_style_context()->add_class("pos-app-bar-button");
    back_.signal_clicked().connect([this] { AppFrame::of(*this).navigator().pop(); });
    field_.set_name("searchField");
    field_.set_has_frame(false);
    field_.get_style_context()->add_class("pos-search-field");
    hint_.set_name("searchHint");
    hint_.set_xalign(0);
    hint_.set_halign(Gtk::ALIGN_FILL);
    hint_.get_style_context()->add_class("pos-search-hint");
    fieldArea_.add(field_);
    fieldArea_.add_overlay(hint_);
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

SearchPage::~SearchPage() {
    resultsChanged_.disconnect();
}

int SearchPage::columnsFor(int windowWidth, int windowHeight) {
    if (windowWidth > 600 && windowWidth <= windowHeight) {
        return 4;
    }
    return windowWidth > windowHeight ? 4 : 2;
}

void SearchPage::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
    Gtk::Box::on_hierarchy_changed(previousToplevel);
    if (app_ || !get_toplevel()->get_is_toplevel()) {
        return;
    }
    try {
        bind(MyApp::of(*this));
    } catch (const std::logic_error&) {
        // Not below the root view (yet).
    }
}

void SearchPage::bind(MyApp& app) {
    app_ = &app;
    const auto& texts = app.localizations();
    hint_.set_text(texts.translate("search") + "...");
    field_.get_accessible()->set_name(texts.translate("search"));
    noProducts_.set_text(texts.translate("noProducts"));
    auto& search = app.read<SearchProvider>();
    resultsChanged_ =
        search.signalChanged().connect(sigc::mem_fun(*this, &SearchPage::showResults));
    field_.signal_changed().connect(
        [this, &search] { issue(search.queryProductFromDatabase(field_.get_text())); });
    showResults();
}

void SearchPage::on_map() {
    Gtk::Box::on_map();
    field_.grab_focus();
}

void SearchPage::showResults() {
    auto results = app_->read<SearchProvider>().results();
    filterPriceList(results, app_->read<CategoryProvider>());
    if (results.empty()) {
        body_.set_visible_child(noProducts_);
    } else {
        body_.set_visible_child(grid_);
    }
    grid_.setProducts(std::move(results));
}

void SearchPage::onTapped(const std::shared_ptr<Product>& product) {
    // The cart line is a record of its own: edits on the cart page leave the results alone.
    app_->read<CartCountNotifier>().addToCart(std::make_shared<Product>(*product), false);
    auto& snacks = AppFrame::of(*this).snackBars();
    snacks.removeCurrentSnackBar();
    snacks.showSnackBar(app_->localizations().translate("addedToCart"), SnackKind::black);
}

}  // namespace pos
