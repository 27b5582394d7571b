#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "async/clock.h"
#include "async/lifetime_guard.h"
#include "async/task.h"
#include "models/customer/customer.h"
#include "models/holdCart/hold_cart_model.h"
#include "models/pricelist/price_list_item.h"
#include "models/product/product.h"
#include "providers/change_notifier.h"
#include "storage/database/my_database.h"

namespace pos {

// The cart being sold: its lines, mirrored in the cart table so it survives a restart, and its
// customer. A line added from the grid is the grid's own record, so edits show on both.
class CartCountNotifier : public ChangeNotifier {
  public:
    using Line = std::shared_ptr<Product>;

    // Starts empty, then loads the stored lines and their shop.
    CartCountNotifier(MyDatabase& db, Clock& clock);

    Task<void> fetchCartProductFromDatabase();

    const std::vector<Line>& products() const { return products_; }
    std::size_t count() const { return products_.size(); }
    const std::optional<Customer>& customer() const { return customer_; }

    void addToCart(const Line& product, bool fromScan);
    // Emitted after a scan added or raised a line, with the line's position.
    sigc::signal<void(std::size_t)>& signalScanned() { return scanned_; }
    // The line with the product's id is replaced by this record (usually the line itself,
    // edited in place) and stored.
    void updateCartProduct(const Line& product);
    void removeFromCart(const Line& product);
    // The lines of the products the price list names take its prices, as the grid's tiles do.
    void repriceLines(const PriceListItem& priceList);
    void setCustomer(std::optional<Customer> customer);
    void removeList();
    // Parks the current cart under holdCustomer, then installs the lines (those of the held cart
    // of row resumedHoldRow, which goes in the same step). False, with nothing changed, when the
    // cart has lines but there is no customer to park it under. The table changes in one
    // transaction, so a crash never leaves the goods both in the cart and held.
    bool updateList(std::vector<Line> lines, std::optional<Customer> holdCustomer,
                    std::optional<Customer> newCustomer,
                    std::optional<std::int64_t> resumedHoldRow = std::nullopt);
    // Parks a non-empty cart as a held cart under its customer, if any, and empties it, in one
    // transaction.
    void park();

    // The shop the cart is sold at, which a held cart of it belongs to.
    void setShop(std::optional<std::int64_t> shopId) { shopId_ = shopId; }
    // The cart as a held cart of its shop dated now (local time, to the second), under that
    // customer.
    HoldCartModel toHoldCart(std::optional<Customer> customer) const;

    double getTotalAmount() const;
    static double calculateFinalPrice(const Product& line);
    double getTaxAmount() const;
    static double calculateTax(const Product& line);

  private:
    MyDatabase::ParkedCart asParked(std::optional<Customer> customer) const;

    MyDatabase& db_;
    Clock& clock_;
    std::vector<Line> products_;
    sigc::signal<void(std::size_t)> scanned_;
    std::optional<Customer> customer_;
    std::optional<std::int64_t> shopId_;
    LifetimeGuard guard_;
};

}  // namespace pos
