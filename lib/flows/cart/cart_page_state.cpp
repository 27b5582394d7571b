/*
 * Turns key presses into edits of the selected cart line. A key symbol becomes a CartKey, press
 * routes it, and the mode picks the quantity, price or discount handler, which changes the line's
 * Product in place. The handlers report whether anything changed, and only then is the line passed
 * to updateCartProduct. The first-key switches are shared by all lines, so one used up on one line
 * stays used for the next, until quantityDelete removes a line and sets three of them again.
 */
#include "flows/cart/cart_page_state.h"

#include <algorithm>
#include <string>

#include "helper/decimal_parse.h"
#include "helper/number_format.h"
#include "helper/stored_decimal.h"

namespace pos {
namespace {

constexpr std::int64_t kQuantityCap = 30000;
constexpr double kDiscountCap = 100;

// X key symbol values (the same numbers GDK uses).
namespace keysym {
constexpr std::uint32_t digit0 = 0x030, digit9 = 0x039;
constexpr std::uint32_t keypad0 = 0xffb0, keypad9 = 0xffb9;
constexpr std::uint32_t period = 0x02e, comma = 0x02c, keypadDecimal = 0xffae;
constexpr std::uint32_t backSpace = 0xff08, deleteKey = 0xffff, keypadDelete = 0xff9f;
constexpr std::uint32_t up = 0xff52, down = 0xff54, keypadUp = 0xff97, keypadDown = 0xff99;
}  // namespace keysym

bool hasPoint(const std::string& text) {
    return text.find('.') != std::string::npos;
}

// taxRate is used as a fraction of the price: 0.2 on a price of 10 gives 12.
std::string taxInclusive(const Product& line) {
    const double price = storedDecimal(line.unitPrice);
    return numberToText(taxRate(line.unitTax) * price + price);
}

bool hasDiscount(const Product& line) {
    return line.discount && !line.discount->empty();
}

}  // namespace

std::optional<CartKey> cartKeyFor(std::uint32_t keyval) {
    using Kind = CartKey::Kind;
    if (keyval >= keysym::digit0 && keyval <= keysym::digit9) {
        return CartKey{Kind::Digit, static_cast<char>('0' + (keyval - keysym::digit0))};
    }
    if (keyval >= keysym::keypad0 && keyval <= keysym::keypad9) {
        return CartKey{Kind::Digit, static_cast<char>('0' + (keyval - keysym::keypad0))};
    }
    switch (keyval) {
        case keysym::period:
        case keysym::comma:
        case keysym::keypadDecimal:
            return CartKey{Kind::Point};
        case keysym::backSpace:
        case keysym::deleteKey:
        case keysym::keypadDelete:
            return CartKey{Kind::Delete};
        case keysym::up:
        case keysym::keypadUp:
            return CartKey{Kind::Up};
        case keysym::down:
        case keysym::keypadDown:
            return CartKey{Kind::Down};
        // X key symbols for Latin letters equal their character codes, so plain literals work as
        // cases. The '0' only fills the digit slot, which press does not read for SetMode.
        case 'q':
        case 'Q':
            return CartKey{Kind::SetMode, '0', CartMode::Qty};
        case 'd':
        case 'D':
            return CartKey{Kind::SetMode, '0', CartMode::Disc};
        case 'p':
        case 'P':
            return CartKey{Kind::SetMode, '0', CartMode::Price};
        default:
            return std::nullopt;
    }
}

// The stored position can lie past the end once the cart has shrunk or is empty; callers then get
// null and must test for it.
CartCountNotifier::Line CartPageState::selected() const {
    const auto& lines = cart_.products();
    return selected_ < lines.size() ? lines[selected_] : nullptr;
}

void CartPageState::setSwitches(bool quantityFirstKey, bool priceFirstKey, bool priceFirstDelete,
                                bool quantityFirstDelete) {
    quantityFirstKey_ = quantityFirstKey;
    priceFirstKey_ = priceFirstKey;
    priceFirstDelete_ = priceFirstDelete;
    quantityFirstDelete_ = quantityFirstDelete;
}

bool CartPageState::press(const CartKey& key) {
    switch (key.kind) {
        case CartKey::Kind::Digit:
            return setKeyboardValue(key.digit);
        case CartKey::Kind::Point:
            return setKeyboardValue('.');
        case CartKey::Kind::Delete:
            onDelButtonClicked();
            break;
        case CartKey::Kind::SetMode:
            setMode(key.mode);
            break;
        case CartKey::Kind::Up:
            moveSelection(-1);
            break;
        case CartKey::Kind::Down:
            moveSelection(1);
            break;
    }
    return true;
}

void CartPageState::moveSelection(int step) {
    const std::size_t count = cart_.count();
    if (count == 0) {
        return;
    }
    if (step < 0) {
        // A stale position is first pulled back to the count: 7 in a cart of 3 moves up to 2, the
        // last line. An empty cart has already returned, so count - 1 cannot wrap.
        selected_ = selected_ == 0 ? 0 : std::min(selected_, count) - 1;
    } else {
        selected_ = std::min(selected_ + 1, count - 1);
    }
}

bool CartPageState::setKeyboardValue(char key) {
    const auto line = selected();
    if (!line) {
        return true;
    }
    bool changed = false;
    switch (mode_) {
        case CartMode::Qty:
            changed = quantityKey(*line, key);
            break;
        case CartMode::Price: {
            // The price is edited first and checked after, so the whole line and the switch are
            // saved for undoing. If the switch stayed used up, the next digit would be appended to
            // the old price instead of replacing it.
            const Product before = *line;
            const bool firstKey = priceFirstKey_;
            changed = priceKey(*line, key);
            if (changed && !limit_.allows(storedDecimal(line->unitPrice))) {
                *line = before;
                priceFirstKey_ = firstKey;
                return false;
            }
            break;
        }
        case CartMode::Disc:
            changed = discountKey(*line, key);
            break;
    }
    if (changed) {
        cart_.updateCartProduct(line);
    }
    return true;
}

// Must agree with the key handlers: a switch still set, or a value of zero, means replacement. A
// count of 0 qualifies because appending 5 to it makes 05, which is 5.
bool CartPageState::nextKeyReplaces() const {
    const auto line = selected();
    if (!line) {
        return false;
    }
    switch (mode_) {
        case CartMode::Qty:
            return quantityFirstKey_ || line->unitCount == 0;
        case CartMode::Price:
            return priceFirstKey_ || line->unitPrice.value_or("0") == "0";
        case CartMode::Disc:
            return !hasDiscount(*line) || *line->discount == "0";
    }
    return false;
}

// With the switch set, 5 turns a count of 12 into 5, and a following 3 makes 53. Text that
// parseWhole cannot read leaves the count as it was.
bool CartPageState::quantityKey(Product& line, char key) {
    if (key == '.' || line.unitCount >= kQuantityCap) {
        return false;
    }
    if (quantityFirstKey_) {
        line.unitCount = key - '0';
        quantityFirstKey_ = false;
    } else {
        line.unitCount = parseWhole(std::to_string(line.unitCount) + key).value_or(line.unitCount);
    }
    return true;
}

bool CartPageState::priceKey(Product& line, char key) {
    // A line without a tax takes no price keys, and the switch stays unused.
    if (!line.unitTax) {
        return false;
    }
    std::string price = line.unitPrice.value_or("0");
    if (priceFirstKey_) {
        price = key == '.' ? "0" : std::string(1, key);
        priceFirstKey_ = false;
    } else if (price == "0") {
        price = key == '.' ? "0." : std::string(1, key);
    } else if (hasPoint(price)) {
        // Digits fill the cents in order; a third decimal has no place in a price.
        if (key != '.' && price.size() - price.find('.') <= 2) {
            // The difference includes the point itself: 7.5 gives 2 and takes another digit, 7.59
            // gives 3 and takes none.
            price += key;
        }
    } else {
        price += key;
    }
    line.unitPrice = price;
    line.priceTaxInclusive = taxInclusive(line);
    return true;
}

bool CartPageState::discountKey(Product& line, char key) {
    if (!hasDiscount(line)) {
        line.discount = key == '.' ? "0" : std::string(1, key);
        return true;
    }
    std::string& discount = *line.discount;
    // The cap is tested on the text as it would become: 10 followed by 0 makes 100 and passes, 10
    // followed by 1 makes 101 and is dropped. Unlike a price over its limit, this still lets
    // setKeyboardValue return true.
    if (key != '.' && parseDecimal(discount + key).value_or(0) > kDiscountCap) {
        return false;
    }
    if (discount == "0") {
        discount = key == '.' ? "0." : std::string(1, key);
    } else if (hasPoint(discount)) {
        if (key == '.') {
            return false;
        }
        discount += key;
    } else {
        discount += key;
    }
    return true;
}

void CartPageState::onDelButtonClicked() {
    const auto line = selected();
    if (!line) {
        return;
    }
    bool changed = false;
    switch (mode_) {
        case CartMode::Qty:
            changed = quantityDelete(line);
            break;
        case CartMode::Price:
            changed = priceDelete(*line);
            break;
        case CartMode::Disc:
            changed = discountDelete(*line);
            break;
    }
    if (changed) {
        cart_.updateCartProduct(line);
    }
}

// With the switch set, 125 drops to 0 at once and the next press removes the line. Removal returns
// false so that the caller does not pass the removed line to updateCartProduct. A digit typed on
// the next line replaces its value again, while quantityFirstDelete_ stays used up.
bool CartPageState::quantityDelete(const CartCountNotifier::Line& line) {
    if (quantityFirstDelete_) {
        line->unitCount = 0;
        quantityFirstDelete_ = false;
    } else if (line->unitCount <= 0) {
        cart_.removeFromCart(line);
        quantityFirstKey_ = true;
        priceFirstKey_ = true;
        priceFirstDelete_ = true;
        return false;
    } else {
        // 1 gives 0, 125 gives 12.
        line->unitCount /= 10;
    }
    return true;
}

bool CartPageState::priceDelete(Product& line) {
    if (priceFirstDelete_) {
        line.unitPrice = "0";
        line.priceTaxInclusive = "0";
        priceFirstDelete_ = false;
        return true;
    }
    if (!line.unitPrice || *line.unitPrice == "0") {
        return false;
    }
    std::string price = *line.unitPrice;
    // Drops one character, the point included: 12.5 becomes 12., then 12, then 1, then 0 rather
    // than an empty text.
    price.pop_back();
    line.unitPrice = price.empty() ? "0" : price;
    // Without a rate the line carries no tax until a price key sets one.
    line.priceTaxInclusive = line.unitTax ? taxInclusive(line) : *line.unitPrice;
    return true;
}

bool CartPageState::discountDelete(Product& line) {
    if (!hasDiscount(line)) {
        line.discount.reset();
        return false;
    }
    // Deleting the last character leaves no discount at all instead of an empty text.
    line.discount->pop_back();
    if (line.discount->empty()) {
        line.discount.reset();
    }
    return true;
}

// The discount is a percentage of the amount: 20 times 3 is 60, and a discount of 10 leaves 54.
double CartPageState::calculateFinalPrice(const Product& line) {
    const double amount = storedDecimal(line.unitPrice) * static_cast<double>(line.unitCount);
    if ((line.discount && line.discount->empty()) || amount == 0) {
        return amount;
    }
    return amount - amount * storedDecimal(line.discount) / 100;
}

}  // namespace pos
