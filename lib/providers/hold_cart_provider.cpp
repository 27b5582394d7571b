/*
 * Keeps the list of held carts and moves carts between it, the live cart and the database. Loads
 * run asynchronously, so each takes a number from version_ and gives up its result if a newer load
 * or a local removal has raised the counter since. Holding and resuming let CartCountNotifier
 * change the cart and the table, then reload the list. The totals and price texts are computed
 * from a held cart alone and touch no state.
 */
#include "providers/hold_cart_provider.h"

#include <glib.h>

#include <utility>

#include "helper/number_format.h"
#include "helper/session_currency.h"
#include "helper/stored_decimal.h"
#include "storage/database/database_health.h"

namespace pos {

HoldCartProvider::HoldCartProvider(MyDatabase& db) : db_(db) {
    issue(fetchCartProductFromDatabase());
}

Task<void> HoldCartProvider::fetchCartProductFromDatabase() {
    auto alive = guard_.token();
    // With two loads under way, the first holds 1 and the second 2; the first then finds version_
    // at 2 and drops its result.
    const std::uint64_t version = ++version_;
    MyDatabase& db = db_;
    auto readingShop = readOrFailure(db.file(), db.getCartShop());
    auto reading = readOrFailure(db.file(), db.getHoldCarts());
    auto shopRead = co_await readingShop;
    auto read = co_await reading;
    if (!alive || version != version_) {
        co_return;
    }
    // A failed shop read is reported first. When both reads succeed, this clears an earlier
    // failure; when one fails, the carts already listed stay.
    readFailure_ = shopRead.failed() ? std::move(shopRead.failure) : std::move(read.failure);
    if (!readFailure_.empty()) {
        g_message("held carts not read: %s", readFailure_.c_str());
        notifyListeners();
        co_return;
    }
    carts_ = std::move(read.value);
    // Without a stored shop, no cart is filtered out.
    if (const auto& shop = shopRead.value) {
        std::erase_if(*carts_, [here = shop->id](const StoredHoldCart& held) {
            return held.cart.shopId && *held.cart.shopId != here;
        });
    }
    notifyListeners();
}

void HoldCartProvider::setSelectedOrderIndex(std::size_t index) {
    selected_ = index;
    notifyListeners();
}

const StoredHoldCart* HoldCartProvider::selectedCart() const {
    if (!carts_ || selected_ >= carts_->size()) {
        return nullptr;
    }
    return &(*carts_)[selected_];
}

HoldCartProvider::HoldCheck HoldCartProvider::checkHold(const CartCountNotifier& cart) const {
    if (cart.count() == 0) {
        return HoldCheck::NothingToHold;
    }
    return cart.customer() ? HoldCheck::Ask : HoldCheck::NeedsCustomer;
}

bool HoldCartProvider::holdCart(CartCountNotifier& cart) {
    if (checkHold(cart) != HoldCheck::Ask) {
        return false;
    }
    park(cart);
    return true;
}

// Skips checkHold, so a missing customer does not stop the parking.
void HoldCartProvider::parkForItsShop(CartCountNotifier& cart) {
    park(cart);
}

void HoldCartProvider::park(CartCountNotifier& cart) {
    cart.park();
    issue(fetchCartProductFromDatabase());
}

std::optional<std::string> HoldCartProvider::resumeSelectedCart(CartCountNotifier& cart) {
    const StoredHoldCart* held = selectedCart();
    if (!held) {
        return std::nullopt;
    }
    std::vector<CartCountNotifier::Line> lines;
    for (const auto& product : held->cart.products.value_or(std::vector<Product>{})) {
        // Each product is copied into a record of its own, because the held entry is erased below.
        lines.push_back(std::make_shared<Product>(product));
    }
    if (!cart.updateList(std::move(lines), cart.customer(), held->cart.customer, held->rowId)) {
        return kPleaseSelectCustomer;
    }
    // Must come before the reload: dropSelected raises version_, which would discard a load
    // already started.
    dropSelected();
    // Shows the cart that the swap parked.
    issue(fetchCartProductFromDatabase());
    return std::nullopt;
}

void HoldCartProvider::removeCurrentCartHold() {
    if (const StoredHoldCart* held = selectedCart()) {
        // The row id is read first, since dropSelected erases the entry that held points to.
        removeFromTheDateBase(held->rowId);
        dropSelected();
    }
}

void HoldCartProvider::dropSelected() {
    if (!selectedCart()) {
        return;
    }
    carts_->erase(carts_->begin() + static_cast<std::ptrdiff_t>(selected_));
    // The old index would now name the following cart or none at all.
    selected_ = 0;
    changed();
}

void HoldCartProvider::removeFromTheDateBase(std::int64_t rowId) {
    issue(db_.removeCartHold(rowId));
}

void HoldCartProvider::changed() {
    ++version_;
    notifyListeners();
}

double HoldCartProvider::listTotal(const HoldCartModel& held) {
    double total = 0.0;
    for (const auto& product : held.products.value_or(std::vector<Product>{})) {
        total += CartCountNotifier::calculateFinalPrice(product);
    }
    return total;
}

std::string HoldCartProvider::listTotalText(const HoldCartModel& held) {
    return SessionCurrency::symbol() + centsText(listTotal(held));
}

// Uses unitPrice where listTotal uses the tax-inclusive price, so the two can differ: two units at
// 10, or 11 with tax, give 20 here and 22 in the list.
double HoldCartProvider::detailTotal(const HoldCartModel& held) {
    double total = 0.0;
    for (const auto& product : held.products.value_or(std::vector<Product>{})) {
        double amount = storedDecimal(product.unitPrice) * static_cast<double>(product.unitCount);
        if (product.discount && !product.discount->empty()) {
            amount -= amount * storedDecimal(product.discount) / 100;
        }
        total += amount;
    }
    return total;
}

std::string HoldCartProvider::detailTotalText(const HoldCartModel& held) {
    return SessionCurrency::amountText(centsText(detailTotal(held)));
}

std::string HoldCartProvider::unitPriceText(const Product& product) {
    const bool before = SessionCurrency::position() == "before";
    return SessionCurrency::amountText(product.unitPrice.value_or(before ? "" : "0"));
}

}  // namespace pos
