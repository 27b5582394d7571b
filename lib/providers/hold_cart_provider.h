#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "models/holdCart/stored_hold_cart.h"
#include "providers/cart_count_notifier.h"
#include "providers/change_notifier.h"
#include "storage/database/my_database.h"

namespace pos {

// The parked carts of this till and the one shown in the detail view. Holding, resuming and
// deleting go through here so the list, the cart and the table stay in step.
class HoldCartProvider : public ChangeNotifier {
  public:
    // Why the hold icon or a resume did nothing.
    static constexpr const char* kPleaseSelectCustomer = "pleaseSelectCustomer";

    // What the hold icon does with the cart as it is.
    enum class HoldCheck {
        Ask,            // open the hold question
        NothingToHold,  // an empty cart
        NeedsCustomer,  // show kPleaseSelectCustomer
    };

    // Selected index 0; starts loading the held carts.
    explicit HoldCartProvider(MyDatabase& db);

    // Lists the carts held at the cart's shop (and those held before shops were told apart).
    Task<void> fetchCartProductFromDatabase();

    // Absent until the first load, then the rows in table order.
    const std::optional<std::vector<StoredHoldCart>>& holdCarts() const { return carts_; }
    // Why the last load could not read the held carts; empty once one has.
    const std::string& readFailure() const { return readFailure_; }
    bool hasHeldCarts() const { return carts_ && !carts_->empty(); }
    std::size_t selectedIndex() const { return selected_; }
    void setSelectedOrderIndex(std::size_t index);
    // The held cart at the selected index; none when the list has no such entry.
    const StoredHoldCart* selectedCart() const;

    HoldCheck checkHold(const CartCountNotifier& cart) const;
    // The "yes" of the hold question: stores the cart as a held cart and empties it (one
    // transaction), then reloads the list. False, with nothing changed, unless checkHold() says
    // Ask.
    bool holdCart(CartCountNotifier& cart);
    // The detail view's cart button: parks a non-empty cart under its customer, installs the
    // selected held cart and removes it from the list, the table changing in one transaction.
    // Nothing on success; kPleaseSelectCustomer when the cart has products but no customer
    // (nothing changes then).
    std::optional<std::string> resumeSelectedCart(CartCountNotifier& cart);
    // Parks a cart started at another shop for that shop, with or without a customer, and
    // empties the cart.
    void parkForItsShop(CartCountNotifier& cart);
    // Removes the held cart at the selected index (list and row) and selects the first.
    void removeCurrentCartHold();
    void removeFromTheDateBase(std::int64_t rowId);

    // The list card's total: what the cart will total once resumed.
    static double listTotal(const HoldCartModel& held);
    // The session currency symbol, then the list total in its shortest form ("$24.5").
    static std::string listTotalText(const HoldCartModel& held);
    // The detail view's total: unit prices times quantities, less the discounts.
    static double detailTotal(const HoldCartModel& held);
    // The detail total in its shortest form with the symbol where the session puts it.
    static std::string detailTotalText(const HoldCartModel& held);
    // A product's unit price with the symbol where the session puts it; an absent price is ""
    // before the symbol and "0" after it.
    static std::string unitPriceText(const Product& product);

  private:
    void park(CartCountNotifier& cart);
    // Takes the selected held cart off the list (not the table) and selects the first.
    void dropSelected();
    void changed();

    MyDatabase& db_;
    std::optional<std::vector<StoredHoldCart>> carts_;
    std::string readFailure_;
    std::size_t selected_ = 0;
    // A load issued before a change made here would bring back what the change removed.
    std::uint64_t version_ = 0;
    LifetimeGuard guard_;
};

}  // namespace pos
