/*
 * Lists the shops from the login reply as tiles in one or two columns and leads from a chosen shop
 * to the dashboard. create() starts the request before the screen exists; once the screen is
 * attached, the responses reach onResponse(), which swaps the body between a progress bar, the
 * shop list and an error with a retry button. The last reply is kept, so a change of width can lay
 * the tiles out again without a new request. Choosing a shop runs the day flow's start, which may
 * call back to ask about a cart from another shop, and success replaces this screen with the
 * DashBoard.
 */
#include "screens/shopSelectionDashboard/shop_selection.h"

#include <algorithm>
#include <string>
#include <utility>

#include "customWidgets/common_widgets.h"
#include "customWidgets/text_view.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/day/day_flow.h"
#include "flows/request_messages.h"
#include "screens/dashboard/dash_board.h"
#include "screens/splash/splash_page.h"

namespace pos {
namespace {

constexpr int kColumnSpacing = 3;

// A shop's card. In the two-column grid it is twice as wide as high.
class ShopTile : public Gtk::EventBox {
  public:
    // The shape is fixed when the tile is made, so a change in the number of columns calls for new
    // tiles, not just new places.
    explicit ShopTile(bool halfAsHigh) : halfAsHigh_(halfAsHigh) {
        get_style_context()->add_class("pos-shop-tile");
        // buildShopUI() listens for the button's release, which the event box has to ask for.
        add_events(Gdk::BUTTON_RELEASE_MASK);
    }

  protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override {
        // Makes GTK settle the width first and then ask for a height to go with it; the rule of
        // half the width depends on that.
        return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
    }
    void get_preferred_height_for_width_vfunc(int width, int& minimum,
                                              int& natural) const override {
        Gtk::EventBox::get_preferred_height_for_width_vfunc(width, minimum, natural);
        if (halfAsHigh_) {
            // Half the width, but never less than the content needs: a tile 500 wide asks for 250,
            // or for 280 if its texts and buttons take 280.
            minimum = natural = std::max(minimum, width / 2);
        }
    }

  private:
    bool halfAsHigh_;
};

}  // namespace

// Starts the request first and builds the screen around it. Moving the unique_ptr leaves the bloc
// at the same address, so the request under way is not disturbed.
std::unique_ptr<ShopSelection> ShopSelection::create(FlowServices services) {
    auto bloc = std::make_unique<ShopSelectionBloc>(services);
    issue(bloc->callTheAPI());
    return std::make_unique<ShopSelection>(std::move(bloc));
}

ShopSelection::ShopSelection(std::unique_ptr<ShopSelectionBloc> bloc)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      bloc_(std::move(bloc)),
      appBar_(Gtk::ORIENTATION_HORIZONTAL),
      body_(Gtk::ORIENTATION_VERTICAL) {
    set_name("ShopSelection");
    appBar_.get_style_context()->add_class("pos-app-bar");
    auto* title = Gtk::make_managed<Gtk::Label>(kTitle);
    title->set_name("shopSelectionTitle");
    title->set_xalign(0.0F);
    appBar_.pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
    logoutButton_.set_name("logoutButton");
    logoutButton_.set_image_from_icon_name("system-log-out-symbolic", Gtk::ICON_SIZE_BUTTON);
    logoutButton_.set_relief(Gtk::RELIEF_NONE);
    logoutButton_.get_style_context()->add_class("pos-app-bar-button");
    logoutButton_.signal_clicked().connect([this] { issue(showLogoutMaterialDialog()); });
    appBar_.pack_end(logoutButton_, Gtk::PACK_SHRINK);
    pack_start(appBar_, Gtk::PACK_SHRINK);
    pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
    // Stands in the body until the first response arrives.
    showContent(CommonWidgets::showProgressbar());
    show_all();
}

ShopSelection::~ShopSelection() = default;

void ShopSelection::onAttached() {
    const std::string logout = translate("logout");
    logoutButton_.set_tooltip_text(logout);
    logoutButton_.get_accessible()->set_name(logout);
    // Responses wait in the flow's stream until the screen is shown with its translations.
    bloc_->stream().listen([this, alive = alive()](const auto& response) {
        if (alive) {
            onResponse(response);
        }
    });
}

std::string ShopSelection::translate(const char* key) const {
    return context().translate(key);
}

void ShopSelection::onResponse(const Response<LoginResponse>& response) {
    // The grid belongs to the content that showContent() is about to destroy, so the pointer is
    // cleared first. A relayout still waiting for the frame's end then finds null and does
    // nothing. For COMPLETED, buildUI() sets it anew.
    tiles_ = nullptr;
    tileWidgets_.clear();
    switch (response.status) {
        case Status::LOADING:
            showContent(CommonWidgets::showProgressbar());
            break;
        case Status::COMPLETED:
            // Has to come before buildUI(), because layOutTiles() reads the shops from reply_. A
            // COMPLETED response must therefore carry data.
            reply_ = response.data;
            showContent(buildUI(*response.data));
            // The tiles have only just been built; the focus is set once this frame is done.
            afterFrame([this] { focusFirstShop(); });
            break;
        case Status::ERROR: {
            auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
            box->set_valign(Gtk::ALIGN_CENTER);
            box->pack_start(*CommonWidgets::showErrorMessage(response.message.value_or("")),
                            Gtk::PACK_SHRINK);
            auto* retry = Gtk::make_managed<Gtk::Button>(kRetry);
            retry->set_name("shopListRetry");
            retry->get_accessible()->set_name(kRetry);
            retry->get_style_context()->add_class("pos-accent-button");
            retry->set_halign(Gtk::ALIGN_CENTER);
            // After the click: the new request's LOADING replaces this very button.
            retry->signal_clicked().connect([this] { afterFrame([this] { requestShopList(); }); });
            box->pack_start(*retry, Gtk::PACK_SHRINK);
            box->show_all();
            showContent(box);
            break;
        }
    }
}

void ShopSelection::requestShopList() {
    issue(bloc_->callTheAPI());
}

// Replaces what the body shows. The content goes into a wrapper box that content_ owns, so
// assigning a new wrapper destroys the old one together with the managed widgets in it. The widget
// passed in should be managed and have no parent yet.
void ShopSelection::showContent(Gtk::Widget* content) {
    if (content_) {
        body_.remove(*content_);
    }
    content_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    content_->pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
    body_.pack_start(*content_, Gtk::PACK_EXPAND_WIDGET);
    content_->show_all();
}

Gtk::Widget* ShopSelection::buildUI(const LoginResponse& reply) {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_name("shopListScroller");
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    column->get_style_context()->add_class("pos-shop-list");
    scroller->add(*column);
    column->pack_start(*Gtk::make_managed<TextView>(translate("shopList"),
                                                    TextView::Options{
                                                        .alignment = BoxAlignment::centerLeft(),
                                                        .margin = 8,
                                                        .textSize = 22,
                                                        .setBold = true,
                                                        .textAlign = TextAlign::left,
                                                        .name = "shopListHeading",
                                                    }),
                       Gtk::PACK_SHRINK);
    // A width of exactly kNarrowUpTo still counts as narrow. This uses the last allocated width;
    // if a later allocation calls for another number of columns, on_size_allocate() has the tiles
    // laid out again.
    columns_ = get_allocated_width() > kNarrowUpTo ? 2 : 1;
    tiles_ = Gtk::make_managed<Gtk::Grid>();
    tiles_->set_name("shopTiles");
    tiles_->set_column_spacing(kColumnSpacing);
    tiles_->set_column_homogeneous(true);
    column->pack_start(*tiles_, Gtk::PACK_SHRINK);
    // Relies on columns_ and tiles_, both set just above.
    layOutTiles();
    return scroller;
}

// Rebuilds all tiles from the kept reply for the present number of columns. Called from buildUI()
// and again after a change of width; it returns without effect while the body shows progress or an
// error.
void ShopSelection::layOutTiles() {
    if (!tiles_ || !reply_) {
        return;
    }
    auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
    // Asked before the old tiles are destroyed, since the focus is lost along with the widget that
    // holds it.
    const bool hadFocus =
        window && window->get_focus() && window->get_focus()->is_ancestor(*tiles_);
    // tileWidgets_ owns the tiles, so clearing it destroys them and frees their cells in the grid.
    tileWidgets_.clear();
    const std::string agentName = reply_->agentName.value_or("");
    const auto& shops = reply_->posConfig;
    // A reply without a shop list leaves the grid empty.
    for (std::size_t i = 0; shops && i < shops->size(); ++i) {
        auto tile = buildShopUI((*shops)[i], agentName);
        // Fills row by row: with 2 columns, the shop at index 3 goes to column 3 % 2 = 1 and row 3
        // / 2 = 1. With 1 column the row is the index itself.
        tiles_->attach(*tile, static_cast<int>(i) % columns_, static_cast<int>(i) / columns_);
        tileWidgets_.push_back(std::move(tile));
    }
    tiles_->show_all();
    // Tiles laid out again for a new width: the keyboard stays on the first shop.
    if (hadFocus) {
        focusFirstShop();
    }
}

void ShopSelection::focusFirstShop() {
    // By the list's order: tiles just made have no place yet to order them by.
    if (!tileWidgets_.empty()) {
        // The event box takes no focus itself, so this moves it to the first widget inside that
        // can, such as a session button.
        tileWidgets_.front()->child_focus(Gtk::DIR_TAB_FORWARD);
    }
}

// Builds one tile and hands its ownership to the caller, while the widgets inside are managed and
// go when the tile goes. Reads columns_ to choose the tile's shape, so that must be up to date.
std::unique_ptr<Gtk::Widget> ShopSelection::buildShopUI(const POSConfig& config,
                                                        const std::string& agentName) {
    // The id becomes part of the widget names; shops without one share the suffix 0.
    const std::string id = std::to_string(config.id.value_or(0));
    const std::string name = config.name.value_or("");
    auto tile = std::make_unique<ShopTile>(columns_ == 2);
    tile->set_name("shopTile-" + id);
    tile->get_accessible()->set_name(name);
    // Captures a copy of config, so the handler doesn't depend on reply_, which the next response
    // may replace.
    tile->signal_button_release_event().connect([this, config](GdkEventButton* event) {
        // Only the primary button opens the shop; false lets the event of any other button travel
        // on.
        if (event->button != 1) {
            return false;
        }
        issue(onResumeButtonClicked(config));
        return true;
    });
    auto* overlay = Gtk::make_managed<Gtk::Overlay>();
    tile->add(*overlay);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    content->get_style_context()->add_class("pos-shop-tile-content");
    overlay->add(*content);
    content->pack_start(*Gtk::make_managed<TextView>(
                            name, TextView::Options{.alignment = BoxAlignment::centerLeft(),
                                                    .textSize = 26,
                                                    .setBold = true,
                                                    .name = "shopName-" + id}),
                        Gtk::PACK_SHRINK);
    content->pack_start(*Gtk::make_managed<TextView>(
                            agentName, TextView::Options{.alignment = BoxAlignment::centerLeft(),
                                                         .name = "shopAgent-" + id}),
                        Gtk::PACK_SHRINK);
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    buttons->set_homogeneous(true);
    buttons->set_valign(Gtk::ALIGN_END);
    auto slot = [&](bool shown, const char* key, const std::string& widgetName) {
        if (!shown) {
            // An empty box keeps the place of a button that is not shown. As the row is
            // homogeneous, a lone resume button stays in the right half and doesn't stretch over
            // the whole tile.
            buttons->pack_start(*Gtk::make_managed<Gtk::Box>(), Gtk::PACK_EXPAND_WIDGET);
            return;
        }
        const std::string label = translate(key);
        auto* button = Gtk::make_managed<Gtk::Button>(label);
        button->set_name(widgetName);
        // Every tile can carry the same button labels, so the shop's name is added to tell them
        // apart by accessible name.
        button->get_accessible()->set_name(label + " " + name);
        button->get_style_context()->add_class("pos-shop-button");
        button->signal_clicked().connect([this, config] { issue(onResumeButtonClicked(config)); });
        buttons->pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
    };
    slot(config.displayButtonNew, "newTitle", "newSessionButton-" + id);
    slot(config.displayButtonResume, "resume", "resumeButton-" + id);
    content->pack_end(*buttons, Gtk::PACK_EXPAND_WIDGET);
    if (config.status) {
        auto* status = Gtk::make_managed<Gtk::Label>(*config.status);
        status->set_name("shopStatus-" + id);
        status->get_style_context()->add_class("pos-shop-status");
        status->set_halign(Gtk::ALIGN_END);
        status->set_valign(Gtk::ALIGN_START);
        // Laid over the tile's top right corner, so a status takes no room from the name and agent
        // below it.
        overlay->add_overlay(*status);
    }
    return tile;
}

void ShopSelection::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::Box::on_size_allocate(allocation);
    const int wanted = allocation.get_width() > kNarrowUpTo ? 2 : 1;
    // relayoutDue_ lets several allocations within one frame lead to a single rebuild.
    if (wanted != columns_ && !relayoutDue_ && attached()) {
        // Rebuilt after this allocation, never from inside it.
        relayoutDue_ = true;
        afterFrame([this] {
            relayoutDue_ = false;
            // Read again, as the width may have changed once more since the rebuild was put off.
            columns_ = get_allocated_width() > kNarrowUpTo ? 2 : 1;
            layOutTiles();
        });
    }
}

// Starts a session at the shop and opens the DashBoard if that succeeds. config is taken by value,
// so the coroutine keeps its own copy even when the tile whose handler started it is destroyed
// during the wait.
Task<void> ShopSelection::onResumeButtonClicked(POSConfig config) {
    auto& day = context().read<DayFlow>();
    // The flow refuses a second start; the cashier sees nothing new either.
    if (day.isStarting()) {
        co_return;
    }
    auto alive = this->alive();
    auto& snacks = context().snackBars();
    snacks.removeCurrentSnackBar();
    snacks.showSnackBar(translate("preparingPOS"), SnackKind::black);
    auto starting =
        day.startSession(config, [this, alive](CartShop cartShop) -> Task<DayFlow::CartElsewhere> {
            if (!alive) {
                co_return DayFlow::CartElsewhere::stay;
            }
            auto asking = askAboutCart(std::move(cartShop));
            co_return co_await asking;
        });
    const DayFlow::Start started = co_await starting;
    if (!alive) {
        co_return;
    }
    // Only started goes on to the dashboard; the other outcomes return and leave this screen in
    // place. After stayed the "preparing" message is taken down, because nothing is being prepared
    // any more.
    switch (started) {
        case DayFlow::Start::started:
            break;
        case DayFlow::Start::failed:
            context().showSnackBar(kSomethingWentWrong, SnackKind::red);
            co_return;
        case DayFlow::Start::stayed:
            snacks.removeCurrentSnackBar();
            co_return;
        case DayFlow::Start::busy:
            co_return;
    }
    // If the flow has no value, cashOpen_ keeps the one it had, and that is what the DashBoard
    // receives.
    if (day.cashOpen()) {
        cashOpen_ = day.cashOpen();
    }
    issue(context().navigator().replace(std::make_unique<DashBoard>(cashOpen_)));
}

// Turns the dialog's three answers into the flow's: yes keeps the cart for its shop, other empties
// it, and cancel falls through to stay. It touches no member after the wait, so it needs no alive
// check of its own.
Task<DayFlow::CartElsewhere> ShopSelection::askAboutCart(CartShop cartShop) {
    auto asking =
        context().ask({.name = "cartElsewhereDialog",
                       .title = "A cart from " + cartShop.name,
                       .content = "The cart was started at " + cartShop.name +
                                  ", with its prices. Keep it there as a held cart, or empty it?",
                       .cancel = "Back",
                       .yes = "Keep it for " + cartShop.name,
                       .other = "Empty it"});
    switch (co_await asking) {
        case Answer::yes:
            co_return DayFlow::CartElsewhere::keepForItsShop;
        case Answer::other:
            co_return DayFlow::CartElsewhere::emptyIt;
        case Answer::cancel:
            break;
    }
    co_return DayFlow::CartElsewhere::stay;
}

Task<void> ShopSelection::showLogoutMaterialDialog() {
    auto alive = this->alive();
    auto asking = context().confirm({.name = "logoutDialog",
                                     .title = translate("logout"),
                                     .content = translate("wantToLogout"),
                                     .cancel = translate("cancel"),
                                     .yes = translate("yes")});
    // The order matters: the answer is awaited first and alive is looked at afterwards, so a
    // screen that went away while the dialog was open is noticed.
    if (!co_await asking || !alive) {
        co_return;
    }
    // Fetched before the wait, so that context() is not called after it.
    auto& navigator = context().navigator();
    auto leaving = context().read<DayFlow>().logout();
    co_await leaving;
    // If the screen has gone in the meantime, the logout itself has still run to its end; only the
    // move to the SplashPage is left out.
    if (alive) {
        issue(navigator.replaceAll(std::make_unique<SplashPage>()));
    }
}

}  // namespace pos
