#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "helper/money_limit.h"
#include "models/product/product.h"
#include "providers/cart_count_notifier.h"

namespace pos {

// What the number pad edits on the selected line.
enum class CartMode { Qty, Price, Disc };

// One press on the cart page's keys, from the pad or the physical keyboard.
struct CartKey {
    enum class Kind { Digit, Point, Delete, SetMode, Up, Down };
    Kind kind = Kind::Digit;
    char digit = '0';
    CartMode mode = CartMode::Qty;

    bool operator==(const CartKey&) const = default;
};

// The physical keyboard on the cart page: digits (top row or keypad), point or comma, Backspace
// or Delete, q / d / p for the modes, Up and Down to move the selected line. Takes X key symbol
// values; nothing for any other key.
std::optional<CartKey> cartKeyFor(std::uint32_t keyval);

// The cart page's own state: the selected line, the pad's mode and its first-key switches, which
// belong to the page and not to a line. Every edit goes to the cart, which stores and notifies.
class CartPageState {
  public:
    explicit CartPageState(CartCountNotifier& cart, MoneyLimit limit = MoneyLimit())
        : cart_(cart), limit_(limit) {}
    const MoneyLimit& limit() const { return limit_; }

    std::size_t selectedLine() const { return selected_; }
    void selectLine(std::size_t position) { selected_ = position; }
    CartMode mode() const { return mode_; }
    void setMode(CartMode mode) { mode_ = mode; }

    // A digit '0'..'9' or '.'. False, and nothing changes, when the key would take the price
    // over the limit.
    bool setKeyboardValue(char key);
    void onDelButtonClicked();
    // Moves the selection one line up or down, staying inside the cart.
    void moveSelection(int step);
    // False when the key was refused for taking the price over the limit.
    bool press(const CartKey& key);

    // The line's amount as the list shows it: unit price times quantity, less the discount,
    // before tax.
    static double calculateFinalPrice(const Product& line);

    // Whether the next digit replaces the selected line's value in the current mode (else it is
    // appended), so the pad can say so before the cashier presses it.
    bool nextKeyReplaces() const;

    bool quantityFirstKey() const { return quantityFirstKey_; }
    bool priceFirstKey() const { return priceFirstKey_; }
    bool priceFirstDelete() const { return priceFirstDelete_; }
    bool quantityFirstDelete() const { return quantityFirstDelete_; }
    // Sets the four switches at once (tests start from a page already in use).
    void setSwitches(bool quantityFirstKey, bool priceFirstKey, bool priceFirstDelete,
                     bool quantityFirstDelete);

    // Once the page has been drawn as a screen of its own it keeps that form.
    bool fullFormShown = false;

  private:
    CartCountNotifier::Line selected() const;
    bool quantityKey(Product& line, char key);
    bool priceKey(Product& line, char key);
    bool discountKey(Product& line, char key);
    // True when the line changed and stays in the cart.
    bool quantityDelete(const CartCountNotifier::Line& line);
    bool priceDelete(Product& line);
    bool discountDelete(Product& line);

    CartCountNotifier& cart_;
    MoneyLimit limit_;
    std::size_t selected_ = 0;
    CartMode mode_ = CartMode::Qty;
    bool quantityFirstKey_ = true;
    bool priceFirstKey_ = true;
    bool priceFirstDelete_ = true;
    bool quantityFirstDelete_ = true;
};

}  // namespace pos
