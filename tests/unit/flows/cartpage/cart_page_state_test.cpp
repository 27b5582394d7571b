/*
 * Drives the cart page's key handling with a real cart and database: a keyval is mapped to a cart
 * key, CartPageState applies it to the selected line according to the mode, and the cart stores
 * the change. Much depends on four switches that decide whether a key replaces a value or extends
 * it, and whether a delete clears it or drops one character. The switches belong to the page and
 * not to a line, so the tests either set them or follow them from key to key. Results are checked
 * in memory and, in the tests about editing, in the stored rows.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "async/sync_wait.h"
#include "flows/cart/cart_page_state.h"
#include "providers/cart_count_notifier.h"
#include "storage/database/my_database.h"
#include "support/temp_dir.h"

namespace pos::test {
namespace {

constexpr std::uint32_t kBackSpace = 0xff08;

struct Switches {
    // The order matters twice: kFresh and kUsed fill the fields by position, and setSwitches takes
    // its arguments in this same order.
    bool quantityFirstKey, priceFirstKey, priceFirstDelete, quantityFirstDelete;
};
// The state of a page on which no key has been used: the next quantity or price key replaces the
// value.
constexpr Switches kFresh{true, true, true, true};
constexpr Switches kUsed{false, false, false, false};

// The tax-inclusive price starts equal to the unit price even when there is a rate. A recomputed
// one then stands out: 12 at rate 0.25 stays "12" until a price edit recalculates it.
Product line(std::int64_t id, std::int64_t quantity, std::string price,
             std::optional<std::string> rate = std::nullopt,
             std::optional<std::string> discount = std::nullopt) {
    Product product;
    product.id = id;
    product.displayName = "Product " + std::to_string(id);
    product.unitCount = quantity;
    product.unitPrice = price;
    product.priceTaxInclusive = price;
    product.unitTax = std::move(rate);
    product.discount = std::move(discount);
    return product;
}

class CartPageStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The cart loads its stored lines first; lines added before that would be replaced.
        bool loaded = false;
        // The cart is a member, so it exists before this runs. Its signal arrives through the main
        // loop, which is turned only below, so connecting here is early enough.
        sigc::connection connection = cart.signalChanged().connect([&] { loaded = true; });
        while (!loaded) g_main_context_iteration(nullptr, TRUE);
        // The handler refers to the local variable loaded, which is gone once SetUp returns.
        connection.disconnect();
    }
    void TearDown() override {
        // Finishes the database work and then runs the callbacks it has queued, while the cart and
        // the page they may reach still exist.
        db.drain();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    // The cart gets its own copy, so key presses do not change the product a test compares with.
    void add(const Product& product) { cart.addToCart(std::make_shared<Product>(product), true); }

    // Keys as typed: digits, '.', and '<' for Backspace, all through the keyboard mapping.
    void type(const std::string& keys) {
        for (char key : keys) {
            // Digits, the point and letters have the same keyval as their character code, so a
            // plain cast is enough; only Backspace needs a code of its own.
            auto mapped = cartKeyFor(key == '<' ? kBackSpace : static_cast<std::uint32_t>(key));
            ASSERT_TRUE(mapped) << key;
            state.press(*mapped);
        }
    }

    std::vector<Product> stored() { return syncWait(db.getCartProducts()); }

    // Members are destroyed in reverse order: the page before its cart, the cart before the
    // database and clock it was built on, and the database before the directory that holds its
    // file.
    TempDir dir;
    MyDatabase db{dir / "cart.db"};
    FakeClock clock;
    CartCountNotifier cart{db, clock};
    CartPageState state{cart};
};

struct KeyCase {
    const char* what;
    CartMode mode;
    Switches switches;
    Product before;
    std::string keys;
    // Expected line; nothing when the line has left the cart.
    std::optional<Product> after;
};

// Builds the expected line from a copy, with the four fields that the test compares. The
// tax-inclusive price is passed separately because edits to quantity or discount must leave it
// alone.
Product with(Product product, std::int64_t quantity, std::string price, std::string taxInclusive,
             std::optional<std::string> discount) {
    product.unitCount = quantity;
    product.unitPrice = std::move(price);
    product.priceTaxInclusive = std::move(taxInclusive);
    product.discount = std::move(discount);
    return product;
}

// Quantity takes a digit while it is below 30000: 29999 becomes 299999 and the second 9 is
// refused. A discount refuses a digit that would take it past 100, so "500" stops at 50.
std::vector<KeyCase> keyCases() {
    const auto q3 = line(1, 3, "12", "0.25");
    // Price keys recompute the tax-inclusive price from the rate. For ".57" the point gives 0, the
    // 5 replaces it, the 7 appends, and 57 x 1.25 = 71.25. That result is stored unrounded, which
    // is why 2.49 expects 3.1125000000000003.
    const auto price12 = line(1, 1, "12", "0.25");
    // Without a rate, price digits are ignored but Backspace still works and copies the price to
    // the tax-inclusive one. The exception is a price of 0 with the rate "NaN", where the rate
    // counts as none and the digit is taken.
    const auto noTax = line(1, 1, "12");
    return {
        {"first digit replaces, next appends", CartMode::Qty, kFresh, q3, "25",
         with(q3, 25, "12", "12", {})},
        {"point does nothing in Qty", CartMode::Qty, kFresh, q3, ".4", with(q3, 4, "12", "12", {})},
        {"zero then digit", CartMode::Qty, kUsed, line(1, 0, "12"), "7",
         with(line(1, 0, "12"), 7, "12", "12", {})},
        {"29999 takes one more digit, then none", CartMode::Qty, kUsed, line(1, 29999, "1"), "99",
         with(line(1, 0, "1"), 299999, "1", "1", {})},
        {"30000 takes no digit", CartMode::Qty, kUsed, line(1, 30000, "1"), "5",
         with(line(1, 0, "1"), 30000, "1", "1", {})},

        {"first price key: point gives 0, then digits", CartMode::Price, kFresh, price12, ".57",
         with(price12, 1, "57", "71.25", {})},
        // Digits after the point fill the cents in order; a third one is refused.
        {"1 point 9 9 reads 1.99", CartMode::Price, kFresh, price12, "1.99",
         with(price12, 1, "1.99", "2.4875", {})},
        {"2 point 4 9 reads 2.49", CartMode::Price, kFresh, price12, "2.49",
         with(price12, 1, "2.49", "3.1125000000000003", {})},
        {"1 point 5 reads 1.5", CartMode::Price, kFresh, price12, "1.5",
         with(price12, 1, "1.5", "1.875", {})},
        {"a third decimal is refused", CartMode::Price, kUsed, line(1, 1, "1.50", "0.25"), "7",
         with(price12, 1, "1.50", "1.875", {})},
        {"second decimal", CartMode::Price, kUsed, line(1, 1, "12.5", "0.25"), "3.",
         with(price12, 1, "12.53", "15.6625", {})},
        {"0 then point then digit", CartMode::Price, kUsed, line(1, 1, "0", "0.25"), ".5",
         with(price12, 1, "0.5", "0.625", {})},
        {"digit replaces 0", CartMode::Price, kUsed, line(1, 1, "0", "0.25"), "8",
         with(price12, 1, "8", "10.0", {})},
        {"no rate: price keys do nothing", CartMode::Price, kFresh, noTax, "5", noTax},
        {"rate of a product priced 0 counts as none", CartMode::Price, kFresh,
         line(1, 1, "0", "NaN"), "4", with(line(1, 1, "0", "NaN"), 1, "4", "4.0", {})},

        {"discount: digits append up to 100", CartMode::Disc, kFresh, q3, "500",
         with(q3, 3, "12", "12", "50")},
        {"discount 100 takes the point only", CartMode::Disc, kFresh,
         line(1, 1, "12", "0.25", "100"), "5.5", with(price12, 1, "12", "12", "100.")},
        {"discount: point on none, then 0.5", CartMode::Disc, kFresh, q3, "..5",
         with(q3, 3, "12", "12", "0.5")},
        {"discount 0: digit replaces it", CartMode::Disc, kFresh, line(1, 1, "12", "0.25", "0"),
         "7", with(price12, 1, "12", "12", "7")},
        {"empty discount counts as none", CartMode::Disc, kFresh, line(1, 1, "12", "0.25", ""), ".",
         with(price12, 1, "12", "12", "0")},
        {"second point in a discount changes nothing", CartMode::Disc, kFresh,
         line(1, 1, "12", "0.25", "2.5"), ".", with(price12, 1, "12", "12", "2.5")},

        {"first Qty delete: 0, line stays", CartMode::Qty, kFresh, q3, "<",
         with(q3, 0, "12", "12", {})},
        {"second Qty delete removes the line", CartMode::Qty, kFresh, q3, "<<", std::nullopt},
        {"Qty delete drops the last digit", CartMode::Qty, kUsed, line(1, 125, "1"), "<",
         with(line(1, 0, "1"), 12, "1", "1", {})},
        {"Qty delete 10 to 1 to 0", CartMode::Qty, kUsed, line(1, 10, "1"), "<<",
         with(line(1, 0, "1"), 0, "1", "1", {})},
        {"first price delete zeroes both prices", CartMode::Price, kFresh, price12, "<<",
         with(price12, 1, "0", "0", {})},
        {"price delete recomputes the tax-inclusive price", CartMode::Price, kUsed,
         line(1, 1, "12.53", "0.25"), "<", with(price12, 1, "12.5", "15.625", {})},
        {"price delete without rate copies the price", CartMode::Price, kUsed, line(1, 1, "12.53"),
         "<", with(noTax, 1, "12.5", "12.5", {})},
        {"price delete of the last character gives 0", CartMode::Price, kUsed,
         line(1, 1, "5", "0.25"), "<", with(price12, 1, "0", "0.0", {})},
        {"discount delete to none", CartMode::Disc, kFresh, line(1, 1, "12", "0.25", "50"), "<<<",
         with(price12, 1, "12", "12", {})},
    };
}

TEST_F(CartPageStateTest, KeysEditTheSelectedLineAndTheCartStoresIt) {
    for (const auto& c : keyCases()) {
        SCOPED_TRACE(c.what);
        // One cart and one page serve all the cases, so each case empties the cart and sets line,
        // mode and switches again; otherwise the keys of the previous case would decide the
        // result.
        cart.removeList();
        add(c.before);
        state.selectLine(0);
        state.setMode(c.mode);
        state.setSwitches(c.switches.quantityFirstKey, c.switches.priceFirstKey,
                          c.switches.priceFirstDelete, c.switches.quantityFirstDelete);
        type(c.keys);

        const auto rows = stored();
        // No expected line means it must be gone from both the cart and the table. The loop moves
        // on here because there is no first product to read.
        if (!c.after) {
            EXPECT_TRUE(cart.products().empty());
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(cart.count(), 1U);
        const Product& now = *cart.products()[0];
        EXPECT_EQ(now.unitCount, c.after->unitCount);
        EXPECT_EQ(now.unitPrice, c.after->unitPrice);
        EXPECT_EQ(now.priceTaxInclusive, c.after->priceTaxInclusive);
        EXPECT_EQ(now.discount, c.after->discount);
        ASSERT_EQ(rows.size(), 1U);
        // The rows are compared with the line in memory, which has just been checked, so a key
        // that changed the cart without storing it would show up here.
        EXPECT_EQ(rows[0].unitCount, now.unitCount);
        EXPECT_EQ(rows[0].unitPrice, now.unitPrice);
        EXPECT_EQ(rows[0].priceTaxInclusive, now.priceTaxInclusive);
    }
}

TEST_F(CartPageStateTest, APriceKeyPastTheLimitIsRefused) {
    add(line(1, 1, "100000", "0.25"));
    state.setMode(CartMode::Price);
    state.setSwitches(false, false, false, false);
    // The presses build on each other. 100000 takes one more 0, the next one is refused at
    // 1000000, the point is still accepted, and the digit after it is refused.
    const struct {
        CartKey key;
        bool taken;
        const char* price;
    } presses[] = {
        {{CartKey::Kind::Digit, '0'}, true, "1000000"},
        {{CartKey::Kind::Digit, '0'}, false, "1000000"},
        {{CartKey::Kind::Point}, true, "1000000."},
        {{CartKey::Kind::Digit, '5'}, false, "1000000."},
    };
    for (const auto& press : presses) {
        // The result of press tells whether the key was taken; a refused key must leave the price
        // text as it was.
        EXPECT_EQ(state.press(press.key), press.taken) << press.price;
        EXPECT_EQ(cart.products()[0]->unitPrice, press.price);
    }
    // The point added no value, so this is still 1000000 x 1.25.
    EXPECT_EQ(cart.products()[0]->priceTaxInclusive, "1250000.0");
    EXPECT_EQ(stored()[0].unitPrice, "1000000.");
}

TEST_F(CartPageStateTest, SwitchesBelongToThePageAndOnlyRemovalRearmsThem) {
    add(line(1, 3, "12", "0.25"));
    add(line(2, 4, "5", "0.25"));
    add(line(3, 2, "7", "0.25"));
    // The first key of the page replaces the 3 with 2 and uses up the switch.
    type("2");
    EXPECT_EQ(cart.products()[0]->unitCount, 2);

    // Another line: the first key has already been used on this page.
    state.selectLine(1);
    // On a line that has not been edited yet the 1 is appended to its 4, giving 41, because the
    // switch was used on the line before.
    type("1");
    EXPECT_EQ(cart.products()[1]->unitCount, 41);

    // The first delete takes 41 to 0 at once and not to 4, as the switch for it is still set.
    type("<<");  // first delete: 0; then removal
    ASSERT_EQ(cart.count(), 2U);
    EXPECT_EQ(cart.products()[1]->id, 3);
    EXPECT_EQ(state.selectedLine(), 1U) << "the selected position stays";
    EXPECT_TRUE(state.quantityFirstKey());
    EXPECT_TRUE(state.priceFirstKey());
    EXPECT_TRUE(state.priceFirstDelete());
    EXPECT_FALSE(state.quantityFirstDelete()) << "only once per page";

    // The line now at that position is edited with the re-armed first key.
    type("9");
    // Product 3 had quantity 2. The result is 9 and not 29, because removing the line set the
    // first-key switch again.
    EXPECT_EQ(cart.products()[1]->unitCount, 9);
    // Its quantity 9 drops to 0 and the line goes: the last position is now empty.
    type("<<");
    // This time 9 became 0 by losing its only digit, since the first-delete switch is used up; the
    // second delete then removed the line.
    ASSERT_EQ(cart.count(), 1U);
    type("5<");
    EXPECT_EQ(cart.products()[0]->unitCount, 2) << "keys past the last line do nothing";
}

// What the pad shows beside the mode: whether the next digit starts the value afresh.
TEST_F(CartPageStateTest, NextKeyReplacesUntilTheFirstKeyIsUsed) {
    EXPECT_FALSE(state.nextKeyReplaces()) << "no line, nothing to replace";
    add(line(1, 3, "12", "0.25", "5"));
    struct Step {
        CartMode mode;
        std::string keys;
        bool replaces;
    };
    // The steps share one page and are never reset. Using the quantity key leaves the price key
    // fresh. Discount has no such switch: the answer comes from the value, so "5" is extended,
    // while none or "0" is replaced.
    const std::vector<Step> steps{
        {CartMode::Qty, "", true},     {CartMode::Qty, "2", false},  {CartMode::Price, "", true},
        {CartMode::Price, "4", false}, {CartMode::Disc, "", false},  {CartMode::Disc, "<", true},
        {CartMode::Disc, "0", true},   {CartMode::Disc, "7", false},
    };
    for (const auto& step : steps) {
        state.setMode(step.mode);
        type(step.keys);
        EXPECT_EQ(state.nextKeyReplaces(), step.replaces)
            << static_cast<int>(step.mode) << " after '" << step.keys << "'";
    }
}

TEST_F(CartPageStateTest, ModeKeysAndArrowsStayInsideTheCart) {
    struct Step {
        std::uint32_t keyval;
        std::size_t selected;
        CartMode mode;
    };
    add(line(1, 1, "1"));
    add(line(2, 1, "1"));
    // Each step starts from the line and mode the one before left. Letters work in either case,
    // and changing the mode leaves the selected line alone.
    const std::vector<Step> steps{
        {0xff52, 0, CartMode::Qty},   // Up at the top
        {0xff54, 1, CartMode::Qty},   // Down
        {0xff99, 1, CartMode::Qty},   // keypad Down at the bottom
        {'p', 1, CartMode::Price},    //
        {'D', 1, CartMode::Disc},     //
        {0xff97, 0, CartMode::Disc},  // keypad Up
        {'q', 0, CartMode::Qty},
    };
    for (const auto& step : steps) {
        // The mapping gives an optional, so a keyval added to the table must be one that it knows.
        state.press(*cartKeyFor(step.keyval));
        EXPECT_EQ(state.selectedLine(), step.selected) << std::hex << step.keyval;
        EXPECT_EQ(state.mode(), step.mode) << std::hex << step.keyval;
    }
    // Keypad keys map to the same cart keys as the main ones, and a comma counts as a point, so
    // the page needs no separate handling for them.
    EXPECT_EQ(cartKeyFor(0xffb7), (CartKey{CartKey::Kind::Digit, '7'}));  // keypad 7
    EXPECT_EQ(cartKeyFor(','), (CartKey{CartKey::Kind::Point}));
    EXPECT_EQ(cartKeyFor(0xffff), (CartKey{CartKey::Kind::Delete}));
    EXPECT_FALSE(cartKeyFor('a'));
    EXPECT_FALSE(cartKeyFor(0xff0d)) << "Enter belongs to the scanner";
}

TEST_F(CartPageStateTest, EmptyCartIgnoresEveryKey) {
    type("5.<");
    state.setMode(CartMode::Price);
    type("5.<");
    // Keys pressed with no line must not use up the switches, or the first digit typed on a line
    // added later would extend its quantity instead of replacing it.
    EXPECT_TRUE(state.quantityFirstKey());
    EXPECT_TRUE(state.priceFirstDelete());
    EXPECT_TRUE(cart.products().empty());
}

TEST(CartLineAmount, UnitPriceTimesQuantityLessDiscount) {
    struct Case {
        Product line;
        double amount;
    };
    // The discount is a percentage and the rate is not applied: 2 x 100 less 10% is 180. An empty
    // discount counts as none, and a discount of 100 gives 0.
    const std::vector<Case> cases{
        {line(1, 2, "100", "0.15", "10"), 180.0},
        {line(1, 2, "100", "0.15", ""), 200.0},
        {line(1, 2, "100", "0.15"), 200.0},
        {line(1, 0, "100", "0.15", "10"), 0.0},
        {line(1, 3, "2.5", std::nullopt, "100"), 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(CartPageState::calculateFinalPrice(c.line), c.amount)
            << c.line.unitCount << " x " << *c.line.unitPrice;
    }
}

}  // namespace
}  // namespace pos::test
