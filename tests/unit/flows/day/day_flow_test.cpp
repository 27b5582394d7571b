/*
 * Runs sessions at two shops against the demo back office and checks what passes from one to the
 * next: the selected cashier, the cash counts, the cart and the held carts. start() opens a
 * session with a prepared answer to the question about another shop's cart, and sellOnce() sells
 * through the payment block and reads from the back office's request record whom the sale was
 * booked to. Both work on the cart and users of the same SessionDay, so a session has to be
 * started before a sale can be booked to its cashier.
 */
#include "flows/day/day_flow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "../flow_fixture.h"
#include "../payment/payment_method.h"
#include "../session_day.h"
#include "flows/orderHistory/order_sends.h"
#include "flows/paymentSelection/payment_block.h"
#include "providers/payment_provider.h"

namespace pos {
namespace {

using namespace std::chrono_literals;
using CartElsewhere = DayFlow::CartElsewhere;

constexpr const char* kSync = "/tessaro/pos/sync/orders";
constexpr const char* kSession = "/tessaro/pos/session";
// The demo back office: shop 1 has Casey (1, the agent), Alex (2), Ann (3, PIN 1234) and Tom
// (4); shop 2 has Casey, Alex and Maria (5).
constexpr std::int64_t kMainStreet = 1;
constexpr std::int64_t kHarbour = 2;

POSConfig shop(std::int64_t id) {
    POSConfig config;
    config.id = id;
    config.name = id == kMainStreet ? "Main Street Store" : "Harbour Café";
    return config;
}

struct DayFlowTest : test::FlowTest {
    // The order matters: services() reads the office's address, so the office must be running
    // first, and the block is built on the session's cart.
    void SetUp() override {
        FlowTest::SetUp();
        startOffice();
        session = std::make_unique<test::SessionDay>(services());
        block = std::make_unique<PaymentBlock>(services(), sends, session->cart, payments, 10s);
        settle();
    }

    // Starts a session at the shop; a cart of another shop gets `answer` (and is counted).
    DayFlow::Start start(std::int64_t shopId, CartElsewhere answer = CartElsewhere::stay) {
        // The callback notes the cart's shop before it answers, so asked shows both whether the
        // question came up and for which shop.
        auto starting = session->flow.startSession(shop(shopId), [this, answer](CartShop cartShop) {
            asked.push_back(cartShop);
            return answered(answer);
        });
        // The outcome is taken first, then settle() lets statements the start has issued finish
        // before a test looks at the state.
        const DayFlow::Start outcome = syncWait(std::move(starting));
        settle();
        return outcome;
    }
    // The answer is a by-value parameter and so lives in the coroutine's own frame. Were the
    // callback itself a coroutine, it would read its captures from the lambda object, which would
    // have to outlive the task.
    static Task<CartElsewhere> answered(CartElsewhere answer) { co_return answer; }

    void addRice() {
        auto rice = std::make_shared<Product>(test::twoRice());
        session->cart.addToCart(rice, false);
        settle();
    }

    // One cash sale booked to whoever is selected; the employee id the back office received.
    nlohmann::json sellOnce() {
        addRice();
        payments.addPayment(test::method(1, "Cash", "cash"));
        // Needs the payment added just above: front() on an empty list is undefined.
        payments.updateReturn(0, payments.selectedList().front(), session->cart.getTotalAmount(),
                              "200");
        Customer customer;
        customer.id = 42;
        customer.name = "Jane Roe";
        auto placing = block->orderSyncWithServer(customer, 0, session->users.selectedUser());
        EXPECT_TRUE(syncWait(std::move(placing)));
        // Leaves no payment selected, so the next sale starts from its own cash payment.
        payments.clearAll();
        settle();
        const auto requests = office->requests();
        // Searched from the newest request back, because the record also holds the syncs of
        // earlier sales; from the front, a third sale would be judged by the first one's body.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->path == kSync) {
                return nlohmann::json::parse(it->body)["orders"][0]["employee_id"];
            }
        }
        // The ASSERT macros only work in functions returning void, so this records a failure and
        // returns null, which equals no employee id.
        ADD_FAILURE() << "no order reached the back office";
        return nullptr;
    }

    // Empty both when nobody is selected and when the selected user has no name.
    std::optional<std::string> selectedName() const {
        return session->users.selectedUser() ? session->users.selectedUser()->name : std::nullopt;
    }

    // A list that is not there reads as an empty one here; a test that must tell them apart asks
    // cashiers() itself.
    std::vector<std::string> cashierNames() const {
        std::vector<std::string> names;
        for (const auto& user : session->users.cashiers().value_or(std::vector<User>{})) {
            names.push_back(user.name.value_or(""));
        }
        return names;
    }

    // An unknown name records a failure and gives back a blank user, so the calling test runs on.
    User cashierNamed(const std::string& name) const {
        for (const auto& user : session->users.cashiers().value_or(std::vector<User>{})) {
            if (user.name == name) {
                return user;
            }
        }
        ADD_FAILURE() << name << " is not a cashier here";
        return {};
    }

    // A failed ASSERT leaves only this helper; the calling test continues with whoever was
    // selected before.
    void switchTo(const std::string& name, std::string pin) {
        auto checking = session->users.switchCashier(cashierNamed(name), std::move(pin));
        ASSERT_EQ(syncWait(std::move(checking)), UserProvider::PinCheck::Switched);
    }

    OrderSends sends;
    PaymentProvider payments;
    std::unique_ptr<test::SessionDay> session;
    // Declared after session, so it is destroyed before the cart it was built on.
    std::unique_ptr<PaymentBlock> block;
    std::vector<CartShop> asked;
};

TEST_F(DayFlowTest, ACashierSwitchedInKeepsEverySaleOfTheSession) {
    ASSERT_EQ(start(kMainStreet), DayFlow::Start::started);
    EXPECT_EQ(selectedName(), "Casey Cashier");
    switchTo("Ann Berg", "1234");
    // More than one sale, since each empties the cart and clears the payments, and the selection
    // has to outlast that every time.
    for (int sale = 0; sale < 3; ++sale) {
        SCOPED_TRACE(sale);
        EXPECT_EQ(sellOnce(), 3);
    }
    // A new session at the same shop: she is still on its list, so she stays.
    ASSERT_EQ(start(kMainStreet), DayFlow::Start::started);
    EXPECT_EQ(selectedName(), "Ann Berg");
    EXPECT_EQ(sellOnce(), 3);
}

TEST_F(DayFlowTest, AnotherShopsSessionDropsTheCashiersNotOnItsList) {
    ASSERT_EQ(start(kMainStreet), DayFlow::Start::started);
    EXPECT_EQ(cashierNames(),
              (std::vector<std::string>{"Casey Cashier", "Alex Admin", "Ann Berg", "Tom Lake"}));
    switchTo("Ann Berg", "1234");
    // Were a line left in the cart, the start at the other shop would ask, get the default answer
    // stay and return stayed.
    EXPECT_EQ(sellOnce(), 3);

    // Her sale stays in the cart's shop's history; the cart itself is empty after the sale.
    ASSERT_EQ(start(kHarbour), DayFlow::Start::started);
    EXPECT_EQ(cashierNames(),
              (std::vector<std::string>{"Casey Cashier", "Alex Admin", "Maria Lopez"}));
    // Ann, id 3, is not on this shop's list, so the selection falls back to Casey and the next
    // sale is booked to id 1.
    EXPECT_EQ(selectedName(), "Casey Cashier");
    EXPECT_EQ(sellOnce(), 1);
    // Not choosable either: her row is gone from the table.
    auto checking = session->users.switchCashier(cashierNamed("Casey Cashier"), "");
    EXPECT_EQ(syncWait(std::move(checking)), UserProvider::PinCheck::Switched);
    // Built by hand because cashierNamed() finds only listed cashiers. The PIN is the one accepted
    // earlier, so the refusal comes from the list and not from a wrong PIN.
    User ann;
    ann.id = 3;
    ann.name = "Ann Berg";
    auto refused = session->users.switchCashier(ann, "1234");
    EXPECT_EQ(syncWait(std::move(refused)), UserProvider::PinCheck::NotACashier);
}

TEST_F(DayFlowTest, EachSessionsOpeningCountStartsEmpty) {
    ASSERT_EQ(start(kMainStreet), DayFlow::Start::started);
    ASSERT_TRUE(session->opening.typeAmount("150"));
    session->opening.setNotes("two rolls of coins");
    // The closing count is filled as well, to show that a new session resets both.
    ASSERT_TRUE(session->closing.typeAmount("320"));

    ASSERT_EQ(start(kMainStreet), DayFlow::Start::started);
    EXPECT_EQ(session->opening.amountText(), "0");
    EXPECT_EQ(session->opening.amount(), 0.0);
    EXPECT_EQ(session->opening.notesText(), "");
    EXPECT_EQ(session->closing.amount(), 0.0);
}

TEST_F(DayFlowTest, ACartFromAnotherShopIsAskedAboutBeforeSellingThere) {
    // One row per answer: the start's outcome, the cart lines left right after it, and the carts
    // held once back at the first shop. Keeping the cart, for example, starts the session with 0
    // lines and leaves 1 held cart.
    struct Case {
        CartElsewhere answer;
        DayFlow::Start outcome;
        std::size_t linesLeft;
        std::size_t heldAtItsShop;
    };
    const Case cases[] = {
        {CartElsewhere::stay, DayFlow::Start::stayed, 1, 0},
        {CartElsewhere::emptyIt, DayFlow::Start::started, 0, 0},
        {CartElsewhere::keepForItsShop, DayFlow::Start::started, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        ASSERT_EQ(start(kMainStreet), DayFlow::Start::started);
        // The case before may have left its line, as stay does, and the count of 1 below relies on
        // an empty cart here.
        session->cart.removeList();
        addRice();
        // The same shop again is never asked about.
        ASSERT_EQ(start(kMainStreet), DayFlow::Start::started);
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(session->cart.count(), 1u);

        // The request record runs on through all cases, so only growth from this point tells
        // whether a session was requested.
        const auto sessionsBefore = offsets(kSession).size();
        EXPECT_EQ(start(kHarbour, c.answer), c.outcome);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], (CartShop{.id = kMainStreet, .name = "Main Street Store"}));
        EXPECT_EQ(session->cart.count(), c.linesLeft);
        // Staying on the shop list starts nothing at the other shop.
        EXPECT_EQ(offsets(kSession).size() > sessionsBefore, c.outcome == DayFlow::Start::started);
        // A held cart is listed at its own shop only.
        if (c.outcome == DayFlow::Start::started) {
            EXPECT_TRUE(
                session->heldCarts.holdCarts().value_or(std::vector<StoredHoldCart>{}).empty());
        }
        // Back at the cart's own shop the question count stays at 1: the cart is either empty or
        // at home again.
        ASSERT_EQ(start(kMainStreet), DayFlow::Start::started);
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(session->heldCarts.holdCarts().value_or(std::vector<StoredHoldCart>{}).size(),
                  c.heldAtItsShop);
        // The loop walks the copy that value_or() returns, so removing held carts inside it does
        // not disturb the iteration. Removing them lets the next case count from zero.
        for (const auto& held :
             session->heldCarts.holdCarts().value_or(std::vector<StoredHoldCart>{})) {
            EXPECT_EQ(held.cart.shopId, kMainStreet);
            session->heldCarts.removeFromTheDateBase(held.rowId);
        }
        asked.clear();
        settle();
    }
}

TEST_F(DayFlowTest, LogoutAndLoginKeepNothingOfTheLastCashier) {
    ASSERT_EQ(start(kMainStreet), DayFlow::Start::started);
    switchTo("Ann Berg", "1234");
    ASSERT_TRUE(session->opening.typeAmount("80"));
    // A line left in the cart on purpose, to be found again after the next login.
    addRice();

    syncWait(session->flow.logout());
    EXPECT_FALSE(session->users.selectedUser());
    // No list at all, rather than an empty one.
    EXPECT_FALSE(session->users.cashiers());
    EXPECT_EQ(session->opening.amountText(), "0");
    EXPECT_FALSE(session->flow.cashOpen());
    EXPECT_EQ(syncWait(prefs.getLoginKey()), "");

    // Takes the place of a new login by storing the key that startOffice() had set and logout
    // cleared.
    syncWait(prefs.setLoginKey(test::BackofficeProcess::loginKey()));
    ASSERT_EQ(start(kMainStreet), DayFlow::Start::started);
    // The same shop, with Ann still on its list, yet she is not kept: a logout ends her selection
    // where a mere new session would not.
    EXPECT_EQ(selectedName(), "Casey Cashier");
    // The cart waits for its shop across the logout.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(session->cart.count(), 1u);
}

}  // namespace
}  // namespace pos
