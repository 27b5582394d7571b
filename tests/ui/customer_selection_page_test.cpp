/*
 * Drives the customer list opened from the cart page: searching, selecting by pointer and
 * keyboard, the two row layouts and a very long list. Customers go straight into the local
 * database before the list is opened, and the helpers then poll the main loop because loads,
 * searches and row binding finish on later turns. A selection in the list is provisional: Done or
 * Return hands it to the cart, while the back button and Escape drop it. Checks compare the page's
 * state with what its rows show.
 */
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "main_loop_until.h"
#include "screens/cart/cart_page.h"
#include "screens/customer/customer_selection_page.h"
#include "screenshot.h"
#include "selling_fixture.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

Customer customer(std::int64_t id, std::string name, std::string street, std::string phone) {
    Customer c;
    c.id = id;
    c.name = std::move(name);
    c.street = std::move(street);
    c.phone = std::move(phone);
    // Copied from the member, since the parameter has already been moved from.
    c.mobile = c.phone;
    c.countryId = false;
    c.stateId = false;
    c.propertyAccountPositionId = false;
    c.syncStatus = "synced";
    return c;
}

class CustomerPageTest : public SellingScreenTest {
  protected:
    // Drained so that the rows are in the table before a page asks for them.
    void storeCustomers(std::vector<Customer> customers) {
        syncWait(db.insertCustomers(customers));
        db.drain();
    }
    void storeThree() {
        storeCustomers({customer(1, "Ann Lee", "Mill Lane 4", "555 0101"),
                        customer(2, "Bob Stone", "High Street 9", "555 0202"),
                        customer(3, "Carla Berg", "Harbour Road 1", "555 0303")});
    }

    // The cart page, whose customer cell opens the list, as on the dashboard.
    void openList(int width, int height) {
        open(
            [](ScreenContext&) {
                return std::make_unique<CartPage>(CartPage::Placement::besideGrid);
            },
            width, height);
        click("customerCell");
        ASSERT_TRUE(runUntil([&] { return topName() == "CustomerSelectionPage"; }));
        // The page comes up before its data, so this waits until it has something to show, be it
        // rows or the empty message.
        ASSERT_TRUE(runUntil([&] {
            settle();
            return page().state()->body() != CustomerSelection::Body::Waiting;
        }));
        settle();
    }
    // An empty stack gives an empty name, so polling during a page change does not follow a null
    // pointer.
    std::string topName() {
        auto* top = navigator().top();
        return top ? std::string(top->get_name()) : "";
    }
    CustomerSelectionPage& page() {
        return dynamic_cast<CustomerSelectionPage&>(*navigator().top());
    }
    CustomerListView& list() { return page().list(); }
    std::size_t shown() { return page().state()->customers().size(); }
    CustomerRow& row(std::size_t index) {
        // Rows are bound when the list is laid out, on the next frame.
        runUntil([&] { return list().rowAt(index) != nullptr; });
        // The wait may run out, and its result is not looked at, so the row is fetched again and a
        // missing one throws instead of being dereferenced.
        auto* found = list().rowAt(index);
        if (!found) throw std::logic_error("no row " + std::to_string(index));
        return *found;
    }
    void tap(std::size_t index) {
        clickAt(row(index), 10, 10);
        settle();
    }
    // Reads the style class on the row, which is what the cashier sees, and not the index in the
    // state.
    bool highlighted(std::size_t index) {
        return row(index).get_style_context()->has_class("pos-customer-row-selected");
    }
    // Keeps a copy of the items from before and waits for them to change. A search that leaves
    // them the same would wait in vain and fail, so each keyword must give another result than the
    // one before.
    void search(const std::string& text) {
        const auto before = page().state()->customers().items;
        page().searchField().set_text(text);
        ASSERT_TRUE(runUntil([&] {
            settle();
            return page().state()->customers().items != before;
        }));
        settle();
    }
    // Tells a cart without a customer, "(none)", from a customer without a name, "?".
    std::string cartCustomer() {
        const auto& chosen = cart().customer();
        return chosen ? chosen->name.value_or("?") : "(none)";
    }
};

TEST_F(CustomerPageTest, EmptyTableAndEmptyResultSayNoCustomerFound) {
    openList(1280, 720);
    EXPECT_TRUE(page().showsNoCustomerFound());
    EXPECT_EQ(labelOf("noCustomerFound"), text("noCustomerFound"));
    EXPECT_EQ(labelOf("customerTitle"), text("selectCustomer"));
}

TEST_F(CustomerPageTest, SearchModeFiltersOnEveryChangeAndLeavingItShowsEveryone) {
    storeThree();
    openList(1280, 720);
    ASSERT_EQ(shown(), 3u);
    EXPECT_EQ(row(0).nameLabel().get_text(), "Ann Lee");
    EXPECT_FALSE(page().searchField().get_visible());

    click("customerSearchButton");
    EXPECT_TRUE(page().searchField().get_visible());
    EXPECT_FALSE(named("customerTitle").get_visible());
    EXPECT_EQ(labelOf("customerSearchHint"), text("search") + "...");

    struct Case {
        const char* keyword;
        std::vector<std::string> names;
    };
    // LANE shows that case is ignored and streets are searched, 0202 that phones are. The r finds
    // Bob by his street alone and Carla by her name, while Ann has none in either.
    for (const Case& c : std::vector<Case>{{"LANE", {"Ann Lee"}},
                                           {"0202", {"Bob Stone"}},
                                           {"r", {"Bob Stone", "Carla Berg"}},
                                           {"nobody", {}}}) {
        SCOPED_TRACE(c.keyword);
        search(c.keyword);
        ASSERT_EQ(shown(), c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(row(i).nameLabel().get_text(), c.names[i]);
        }
        EXPECT_EQ(page().showsNoCustomerFound(), c.names.empty());
    }

    // The same button leaves the search. It also empties the field, so the full list has to be
    // loaded again and is waited for.
    click("customerSearchButton");
    ASSERT_TRUE(runUntil([&] {
        settle();
        return shown() == 3u;
    }));
    EXPECT_FALSE(page().searchField().get_visible());
    EXPECT_EQ(page().searchField().get_text(), "");
    EXPECT_TRUE(named("customerTitle").get_visible());
}

TEST_F(CustomerPageTest, TappingTogglesTheHighlightAndDoneSetsTheCartCustomer) {
    storeThree();
    openList(1280, 720);
    tap(1);
    EXPECT_TRUE(highlighted(1));
    tap(1);
    EXPECT_FALSE(highlighted(1));
    // -1 stands for no selection.
    EXPECT_EQ(page().state()->selectedIndex(), -1);
    tap(0);
    tap(2);
    // One row at a time: tapping the third took the highlight off the first.
    EXPECT_FALSE(highlighted(0));
    EXPECT_TRUE(highlighted(2));
    click("customerDoneButton");
    EXPECT_EQ(topName(), "CartPage");
    EXPECT_EQ(cartCustomer(), "Carla Berg");

    // Back leaves the cart's customer as it was, whatever was selected.
    click("customerCell");
    ASSERT_EQ(topName(), "CustomerSelectionPage");
    ASSERT_TRUE(runUntil([&] {
        settle();
        return shown() == 3u;
    }));
    tap(0);
    click("backButton");
    EXPECT_EQ(topName(), "CartPage");
    EXPECT_EQ(cartCustomer(), "Carla Berg");

    // Done with no row selected clears it.
    click("customerCell");
    ASSERT_TRUE(runUntil([&] {
        settle();
        return topName() == "CustomerSelectionPage" && shown() == 3u;
    }));
    // The reopened list does not preselect Carla though she is the cart's customer, so Done at
    // this point means no customer.
    click("customerDoneButton");
    EXPECT_EQ(topName(), "CartPage");
    EXPECT_EQ(cartCustomer(), "(none)");
}

TEST_F(CustomerPageTest, RowsTakeTheWideOrStackedLayoutByWindow) {
    storeThree();
    openList(1280, 720);
    EXPECT_TRUE(list().wide());
    EXPECT_TRUE(row(0).wide());
    // Taken before the window is narrowed, to show that the stacked layout makes the row taller.
    const int wideHeight = row(0).get_allocated_height();
    // Compares addresses: the name must lead to the very button of row 1, here and again after the
    // layout has changed.
    EXPECT_EQ(&named("customerEdit1"), &row(1).editButton());
    tap(1);
    saveScreenshot(*window, "customer_list_wide");

    resize(500, 900);
    EXPECT_FALSE(list().wide());
    EXPECT_FALSE(row(0).wide());
    EXPECT_GT(row(0).get_allocated_height(), wideHeight);
    EXPECT_EQ(&named("customerEdit1"), &row(1).editButton());
    // The selection made in the wide layout survives the change.
    EXPECT_TRUE(highlighted(1));
    saveScreenshot(*window, "customer_list_narrow");
}

TEST_F(CustomerPageTest, KeyboardSearchesMovesChoosesAndLeaves) {
    storeThree();
    openList(500, 900);
    // Typing opens the search with what was typed.
    pressKey(GDK_KEY_S);
    ASSERT_TRUE(page().state()->searchMode());
    EXPECT_EQ(page().searchField().get_text(), "S");
    // With the S already there the field ends up as Ston, which matches Bob Stone and nobody else.
    for (guint key : {GDK_KEY_t, GDK_KEY_o, GDK_KEY_n}) {
        pressKey(key);
    }
    ASSERT_TRUE(runUntil([&] {
        settle();
        return shown() == 1u;
    }));
    EXPECT_EQ(row(0).nameLabel().get_text(), "Bob Stone");
    // With nothing selected, Down starts at the first row and Up, further below, at the last.
    pressKey(GDK_KEY_Down);
    EXPECT_TRUE(highlighted(0));
    pressKey(GDK_KEY_Return);
    EXPECT_EQ(topName(), "CartPage");
    EXPECT_EQ(cartCustomer(), "Bob Stone");

    // Escape leaves the search first, then the page, which changes nothing.
    click("customerCell");
    ASSERT_TRUE(runUntil([&] {
        settle();
        return topName() == "CustomerSelectionPage" && shown() == 3u;
    }));
    pressKey(GDK_KEY_Up);
    EXPECT_TRUE(highlighted(2));
    // Ctrl+F opens the search empty, the focus in its field.
    pos::test::pressKey(*window, GDK_KEY_f, GDK_CURRENT_TIME, GDK_CONTROL_MASK);
    // The two-argument-and-more pressKey is the free function, qualified because the fixture's own
    // member hides it, so the settling is done here.
    settle();
    ASSERT_TRUE(page().state()->searchMode());
    EXPECT_EQ(page().searchField().get_text(), "");
    EXPECT_TRUE(page().searchField().is_focus());
    // The first Escape ends the search and keeps the page; the second one leaves it.
    pressKey(GDK_KEY_Escape);
    EXPECT_EQ(topName(), "CustomerSelectionPage");
    EXPECT_FALSE(page().state()->searchMode());
    pressKey(GDK_KEY_Escape);
    EXPECT_EQ(topName(), "CartPage");
    // Row 2 was highlighted when the page was left, yet the cart still has Bob.
    EXPECT_EQ(cartCustomer(), "Bob Stone");
}

TEST_F(CustomerPageTest, TwentyFiveThousandCustomersBuildOnlyTheRowsInView) {
    std::vector<Customer> many;
    for (int i = 1; i <= 25000; ++i) {
        many.push_back(customer(i, "Customer " + std::to_string(i), "Street " + std::to_string(i),
                                "555 " + std::to_string(i)));
    }
    storeCustomers(std::move(many));
    openList(1280, 720);
    ASSERT_EQ(shown(), 25000u);
    // The number of row widgets follows the height of the window, not the number of customers.
    EXPECT_LT(list().liveRows(), 40u);
    // Up from no selection goes to the last customer and brings it into view.
    pressKey(GDK_KEY_Up);
    // Index 24999 is the last of 25000. By name Customer 9999 would come last, so this also shows
    // that the list is not sorted as text. row() waits until the scrolled-to row is bound.
    EXPECT_EQ(row(24999).nameLabel().get_text(), "Customer 25000");
    EXPECT_TRUE(highlighted(24999));
    // Still few after the jump, so rows that went out of view do not pile up.
    EXPECT_LT(list().liveRows(), 40u);

    click("customerSearchButton");
    search("Customer 2499");
    // Customer 2499 itself and the ten from 24990 to 24999.
    EXPECT_EQ(shown(), 11u);
    // The list stood at its far end before, so a new result must bring it back to the top.
    EXPECT_EQ(list().vadjustment()->get_value(), 0.0);
    EXPECT_EQ(row(0).nameLabel().get_text(), "Customer 2499");
}

}  // namespace
}  // namespace pos::test
