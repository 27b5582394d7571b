/*
 * Shows the held cart that HoldCartProvider has selected and lets the cashier resume or delete it.
 * The constructor builds the fixed frame; texts that need the context wait for onAttached(), which
 * also subscribes refresh() to the provider. From then on each change signal leads to refresh(),
 * which replaces the body through build() when the selected cart differs from the one shown.
 * Resuming and deleting go through the provider, and a page of its own then closes itself.
 */
#include "screens/holdCart/hold_cart_details.h"

#include <string>
#include <utility>

#include "customWidgets/image_view.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "helper/asset_bundle.h"
#include "providers/cart_count_notifier.h"
#include "providers/hold_cart_provider.h"

namespace pos {
namespace {

constexpr int kImageSide = 70;
constexpr int kIconSize = 24;

// Makes a left-aligned label that is cut with an ellipsis when space runs out. It is managed, so
// the container it is packed into owns it. A null css adds no class, and an empty name leaves the
// widget's name unset.
Gtk::Label& line(const std::string& text, const char* css, const std::string& name = {}) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0.0F);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
    if (css) {
        label->get_style_context()->add_class(css);
    }
    if (!name.empty()) {
        label->set_name(name);
    }
    return *label;
}

Gtk::Separator& divider(const char* css) {
    auto* separator = Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL);
    separator->get_style_context()->add_class(css);
    return *separator;
}

// Loading a missing or unreadable file throws Glib::Error; the button then gets a themed icon
// instead of staying blank.
Gtk::Image& cartIcon() {
    try {
        auto pixbuf = Gdk::Pixbuf::create_from_file(
            AssetBundle::shared().path("assets/images/shopping_cart.svg").string(), kIconSize,
            kIconSize);
        return *Gtk::make_managed<Gtk::Image>(pixbuf);
    } catch (const Glib::Error& error) {
        g_debug("HoldCartDetails: no cart icon: %s", error.what().c_str());
    }
    return *Gtk::make_managed<Gtk::Image>("mail-send-receive-symbolic", Gtk::ICON_SIZE_BUTTON);
}

}  // namespace

HoldCartDetails::HoldCartDetails(Placement placement)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), placement_(placement) {
    set_name(placement == Placement::ownPage ? "HoldCartDetailsPage" : "HoldCartDetails");
    get_style_context()->add_class("pos-hold-details");
    if (placement_ == Placement::ownPage) {
        // appBar_ stays null beside the list, and onAttached() tests it for that reason. The title
        // starts empty because translations come from the context, which is there only after
        // attaching.
        appBar_ = std::make_unique<AppBar>("", [this] { context().navigator().goBack(); });
        appBarButton(
            deleteButton_, "holdCartDeleteButton",
            *Gtk::make_managed<Gtk::Image>("user-trash-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR),
            "Delete");
        deleteButton_.signal_clicked().connect([this] { issue(askToDelete()); });
        appBar_->pack_end(deleteButton_, Gtk::PACK_SHRINK);
        pack_start(*appBar_, Gtk::PACK_SHRINK);
    }
    scroller_.set_name("holdCartDetailsBody");
    // With no horizontal scrolling, long lines have to shrink, which the ellipsis in line()
    // allows.
    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    resumeButton_.set_name("resumeHoldCartButton");
    resumeButton_.set_image(cartIcon());
    // GTK may hide button images by its settings; this button has no label, so it would then look
    // empty.
    resumeButton_.set_always_show_image(true);
    resumeButton_.set_tooltip_text("Put back into the cart");
    resumeButton_.get_accessible()->set_name("Put back into the cart");
    resumeButton_.set_halign(Gtk::ALIGN_END);
    resumeButton_.set_valign(Gtk::ALIGN_END);
    resumeButton_.set_margin_end(16);
    resumeButton_.set_margin_bottom(16);
    resumeButton_.get_style_context()->add_class("pos-hold-resume");
    resumeButton_.signal_clicked().connect(sigc::mem_fun(*this, &HoldCartDetails::resume));
    viewport_.set_shadow_type(Gtk::SHADOW_NONE);
    // The viewport stays in the scroller for good, so refresh() can swap the body inside it
    // without touching the rest.
    scroller_.add(viewport_);
    overlay_.add(scroller_);
    overlay_.add_overlay(resumeButton_);
    pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
}

HoldCartDetails::~HoldCartDetails() = default;

std::string HoldCartDetails::translate(const char* key) const {
    return context().translate(key);
}

void HoldCartDetails::onAttached() {
    if (appBar_) {
        appBar_->title().set_text(translate("holdCartDetailsPage"));
        deleteButton_.get_accessible()->set_name(translate("deleteHoldCart"));
    }
    keep(context().read<HoldCartProvider>().signalChanged().connect(
        sigc::mem_fun(*this, &HoldCartDetails::refresh)));
    // Forgetting the old cart and body forces a fresh build in refresh(), even if the same cart is
    // still selected, so the texts come from the current context.
    shown_.reset();
    body_.reset();
    refresh();
}

void HoldCartDetails::refresh() {
    const StoredHoldCart* selected = context().read<HoldCartProvider>().selectedCart();
    // The comparison is by value against a copy, so a signal that leaves the selected cart
    // unchanged keeps the widgets as they are. body_ is tested too, since an equal cart without a
    // body still has to be built.
    if (selected && shown_ == *selected && body_) {
        return;
    }
    if (body_) {
        // The viewport holds a single child: the old body is taken out before it is destroyed and
        // before build() adds the next one.
        viewport_.remove();
        body_.reset();
    }
    shown_.reset();
    // With nothing selected there is nothing to resume, so the button goes and the body stays
    // empty.
    resumeButton_.set_visible(selected != nullptr);
    if (selected) {
        shown_ = *selected;
        build(*selected);
    }
}

void HoldCartDetails::build(const StoredHoldCart& held) {
    body_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    body_->get_style_context()->add_class("pos-hold-details-body");
    // The date belongs to the customer block: a held cart without a customer shows neither.
    if (held.cart.customer) {
        body_->pack_start(line(translate("customerDetails"), "pos-hold-heading-small"),
                          Gtk::PACK_SHRINK);
        body_->pack_start(divider("pos-hold-black-divider"), Gtk::PACK_SHRINK);
        body_->pack_start(
            line(translate("customer") + " :  " + held.cart.customer->name.value_or(""), nullptr,
                 "holdCustomerLine"),
            Gtk::PACK_SHRINK);
        body_->pack_start(
            line(translate("date") + " :           " + held.cart.date, nullptr, "holdDateLine"),
            Gtk::PACK_SHRINK);
    }
    auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    heading->get_style_context()->add_class("pos-hold-products-heading");
    heading->pack_start(line(translate("productDetails"), "pos-hold-heading"), Gtk::PACK_SHRINK);
    auto& total = line(translate("total") + "-" + HoldCartProvider::detailTotalText(held.cart),
                       nullptr, "holdDetailTotal");
    // line() aligns to the left; the total sits at the right edge of the heading.
    total.set_xalign(1.0F);
    heading->pack_end(total, Gtk::PACK_SHRINK);
    body_->pack_start(*heading, Gtk::PACK_SHRINK);

    bool first = true;
    // A missing product list counts as an empty one and yields no rows. Dividers go only between
    // products: three products get two.
    for (const auto& product : held.cart.products.value_or(std::vector<Product>{})) {
        if (!first) {
            body_->pack_start(divider("pos-hold-grey-divider"), Gtk::PACK_SHRINK);
        }
        first = false;
        body_->pack_start(productRow(product), Gtk::PACK_SHRINK);
    }
    viewport_.add(*body_);
    body_->show_all();
}

Gtk::Widget& HoldCartDetails::productRow(const Product& product) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row->set_name("holdProductRow");
    row->get_style_context()->add_class("pos-hold-product");
    auto* image = Gtk::make_managed<ImageView>(product.imageUrl.value_or(""), kImageSide,
                                               kImageSide, context().images());
    image->set_valign(Gtk::ALIGN_START);
    row->pack_start(*image, Gtk::PACK_SHRINK);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    text->pack_start(line(product.displayName.value_or(""), "pos-hold-product-name"),
                     Gtk::PACK_SHRINK);
    text->pack_start(
        line(translate("unitPrice") + " : " + HoldCartProvider::unitPriceText(product), nullptr),
        Gtk::PACK_SHRINK);
    text->pack_start(
        line(translate("quantity") + " : " + std::to_string(product.unitCount), nullptr),
        Gtk::PACK_SHRINK);
    // The discount is text and is shown as stored: "10" ends the line with "10%". Without one the
    // line is left out.
    if (product.discount) {
        text->pack_start(line(translate("withLabel") + " " + *product.discount + "%", nullptr,
                              "holdDiscountLine"),
                         Gtk::PACK_SHRINK);
    }
    row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
    return *row;
}

void HoldCartDetails::resume() {
    auto& held = context().read<HoldCartProvider>();
    // A returned value means the cart was refused and holds a translation key, not a finished
    // text. The page then stays open, so the cashier can act on the message.
    if (auto refused = held.resumeSelectedCart(context().read<CartCountNotifier>())) {
        context().showSnackBar(translate(refused->c_str()), SnackKind::red);
        return;
    }
    // Beside the list there is no page to close. On its own page the check for the top screen
    // keeps pop() from closing a different one.
    if (placement_ == Placement::ownPage && context().navigator().top() == this) {
        context().navigator().pop();
    }
}

Task<void> HoldCartDetails::askToDelete() {
    // The screen may be gone by the time the question is answered. The navigator and provider are
    // therefore fetched before the wait, and alive is tested before anything else is done.
    auto alive = this->alive();
    auto& navigator = context().navigator();
    auto& held = context().read<HoldCartProvider>();
    auto asking = context().confirm({.name = "deleteHoldCartDialog",
                                     .title = translate("holdCart"),
                                     .content = translate("deleteHoldCart"),
                                     .cancel = translate("cancel"),
                                     .yes = translate("yes")});
    if (!co_await asking || !alive) {
        co_return;
    }
    held.removeCurrentCartHold();
    // Pops without testing the placement: only the delete button of the own page starts this task.
    if (navigator.top() == this) {
        navigator.pop();
    }
}

}  // namespace pos
