/*
 * Keeps the cart's lines and customer in memory, mirrors the lines in the database and works out
 * the sums to pay. An edit to the lines changes memory first, notifies the listeners and then
 * issues the database write without waiting for it, so listeners see the new cart before the write
 * is known to have finished. Parking or swapping a cart goes through asParked and toHoldCart,
 * which read the lines and the shop and so must run while the old cart is still in place. Totals
 * are worked out from the lines on each call, not stored.
 */
#include "providers/cart_count_notifier.h"

#include <algorithm>
#include <utility>

#include "flows/home/product_filter_logic.h"
#include "helper/date_format.h"
#include "helper/stored_decimal.h"
#include "models/holdCart/hold_cart_model.h"
#include "models/json_fields.h"

namespace pos {

namespace {

bool hasDiscount(const Product& line) {
    return line.discount && !line.discount->empty();
}

// The amount less the line's discount percentage.
double lessDiscount(const Product& line, double amount) {
    if (!hasDiscount(line) || amount == 0) {
        return amount;
    }
    // The discount is a percentage: an amount of 50 with a stored discount of 10 gives 50 - 50 *
    // 10 / 100 = 45.
    return amount - amount * storedDecimal(line.discount) / 100;
}

}  // namespace

CartCountNotifier::CartCountNotifier(MyDatabase& db, Clock& clock) : db_(db), clock_(clock) {
    issue(fetchCartProductFromDatabase());
}

Task<void> CartCountNotifier::fetchCartProductFromDatabase() {
    auto alive = guard_.token();
    // Both queued at once: the load ends in one turn of the loop after the reads.
    auto readingLines = db_.getCartProducts();
    auto readingShop = db_.getCartShop();
    std::vector<Product> stored = co_await readingLines;
    const std::optional<CartShop> shop = co_await readingShop;
    // Checked before any member is touched, because the notifier may have been destroyed while the
    // reads were pending.
    if (!alive) {
        co_return;
    }
    // Without a stored shop, the current shop id is kept.
    if (shop) {
        shopId_ = shop->id;
    }
    std::vector<Line> lines;
    lines.reserve(stored.size());
    for (auto& row : stored) {
        lines.push_back(std::make_shared<Product>(std::move(row)));
    }
    products_ = std::move(lines);
    notifyListeners();
}

void CartCountNotifier::addToCart(const Line& product, bool fromScan) {
    auto found = std::find_if(products_.begin(), products_.end(),
                              [&](const Line& line) { return line->id == product->id; });
    Line line;
    std::size_t position = static_cast<std::size_t>(found - products_.begin());
    if (found != products_.end()) {
        line = *found;
        ++line->unitCount;
    } else {
        // A line of its own: what is typed on it never reaches the catalogue's record.
        line = std::make_shared<Product>(*product);
        // A scanned product keeps the quantity it came with; a new line added any other way starts
        // at 1.
        if (!fromScan) {
            line->unitCount = 1;
        }
        products_.push_back(line);
    }
    notifyListeners();
    issue(db_.insertCartProduct(*line));
    if (fromScan) {
        scanned_.emit(position);
    }
}

void CartCountNotifier::updateCartProduct(const Line& product) {
    auto found = std::find_if(products_.begin(), products_.end(),
                              [&](const Line& line) { return line->id == product->id; });
    if (found == products_.end()) {
        return;
    }
    *found = product;
    notifyListeners();
    issue(db_.updateCartProduct(*product));
}

void CartCountNotifier::repriceLines(const PriceListItem& priceList) {
    // The lines are shared records repriced in place, so their values are copied here; copied
    // pointers would compare equal to themselves and no change would be noticed.
    std::vector<Product> before;
    before.reserve(products_.size());
    for (const auto& line : products_) {
        before.push_back(*line);
    }
    applyPriceList(products_, priceList);
    bool changed = false;
    for (std::size_t i = 0; i < products_.size(); ++i) {
        if (!(*products_[i] == before[i])) {
            changed = true;
            issue(db_.updateCartProduct(*products_[i]));
        }
    }
    if (changed) {
        notifyListeners();
    }
}

void CartCountNotifier::removeFromCart(const Line& product) {
    product->discount.reset();
    std::erase_if(products_, [&](const Line& line) {
        if (line->id != product->id) {
            return false;
        }
        // The line may be a record of its own (read back after a restart).
        line->discount.reset();
        return true;
    });
    notifyListeners();
    issue(db_.deleteCartProduct(product->id.value_or(0)));
}

void CartCountNotifier::setCustomer(std::optional<Customer> customer) {
    customer_ = std::move(customer);
    notifyListeners();
}

void CartCountNotifier::removeList() {
    products_.clear();
    customer_.reset();
    notifyListeners();
    issue(db_.deleteCartTable());
}

bool CartCountNotifier::updateList(std::vector<Line> lines, std::optional<Customer> holdCustomer,
                                   std::optional<Customer> newCustomer,
                                   std::optional<std::int64_t> resumedHoldRow) {
    std::optional<MyDatabase::ParkedCart> parked;
    // An empty cart has nothing to park, so holdCustomer matters only when there are lines. The
    // refusal comes before anything is changed.
    if (!products_.empty()) {
        if (!holdCustomer) {
            return false;
        }
        // Built while products_ still holds the old lines; further down it would capture the
        // incoming ones.
        parked = asParked(std::move(holdCustomer));
    }
    customer_ = std::move(newCustomer);
    notifyListeners();
    products_ = std::move(lines);
    notifyListeners();
    issue(db_.swapCart(std::move(parked), resumedHoldRow, products_));
    return true;
}

void CartCountNotifier::park() {
    if (products_.empty()) {
        return;
    }
    MyDatabase::ParkedCart parked = asParked(customer_);
    customer_.reset();
    products_.clear();
    notifyListeners();
    // products_ is empty by now, so the stored cart is swapped for no lines, and no held row is
    // being resumed.
    issue(db_.swapCart(std::move(parked), std::nullopt, products_));
}

MyDatabase::ParkedCart CartCountNotifier::asParked(std::optional<Customer> customer) const {
    HoldCartModel held = toHoldCart(std::move(customer));
    return MyDatabase::ParkedCart{held.date, dumpJson(held.toJson())};
}

HoldCartModel CartCountNotifier::toHoldCart(std::optional<Customer> customer) const {
    HoldCartModel held;
    held.date = formatDateTime(localNow(clock_));
    held.customer = std::move(customer);
    held.shopId = shopId_;
    held.products.emplace();
    held.products->reserve(products_.size());
    // Records are copied by value, so later edits to a cart line do not reach the held cart.
    for (const auto& line : products_) {
        held.products->push_back(*line);
    }
    return held;
}

double CartCountNotifier::getTotalAmount() const {
    double total = 0.0;
    for (const auto& line : products_) {
        total += calculateFinalPrice(*line);
    }
    return total;
}

// Two units at 10 with a discount of 15 give 20, then 20 - 20 * 15 / 100 = 17.
double CartCountNotifier::calculateFinalPrice(const Product& line) {
    const double amount =
        storedDecimal(line.priceTaxInclusive) * static_cast<double>(line.unitCount);
    return lessDiscount(line, amount);
}

double CartCountNotifier::getTaxAmount() const {
    double total = 0.0;
    for (const auto& line : products_) {
        total += calculateTax(*line);
    }
    return total;
}

// The tax the line's total really holds: per unit, times the quantity, less the discount.
double CartCountNotifier::calculateTax(const Product& line) {
    // Equal prices with and without tax mean the line holds no tax, whatever rate unitTax names.
    if (line.priceTaxInclusive == line.unitPrice) {
        return 0.0;
    }
    const double tax =
        taxRate(line.unitTax) * storedDecimal(line.unitPrice) * static_cast<double>(line.unitCount);
    return lessDiscount(line, tax);
}

}  // namespace pos
