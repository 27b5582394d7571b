/*
 * Drives the customer picker over a test database and checks what it lists, which row is selected
 * and what done() returns. Each test stores its rows first, then opens a page, since the page
 * loads its list on construction. Loads and searches finish asynchronously, so settle() stands
 * between a request and the check of its result; checks placed before it cover what the page shows
 * at once.
 */
#include "flows/customer/customer_selection.h"

#include <gtest/gtest.h>

#include "unit/storage/database_test_support.h"

namespace pos::test {
namespace {

using Strings = std::vector<std::string>;
using Body = CustomerSelection::Body;

// A street or phone left out is set to an empty string, and each row is marked "synced" before it
// is stored.
Customer customer(std::int64_t id, std::string name, std::string street = "",
                  std::string phone = "") {
    Customer c;
    c.id = id;
    c.name = std::move(name);
    c.street = std::move(street);
    c.phone = std::move(phone);
    c.syncStatus = "synced";
    return c;
}

class CustomerSelectionTest : public DatabaseTest {
  protected:
    void store(std::vector<Customer> customers) {
        syncWait(db().insertCustomers(customers));
        settle();
    }

    // The signal is connected before settle(), so the first load is recorded in seen as well. The
    // handler holds the raw pointer because the unique_ptr moves out to the caller, while the page
    // itself stays at the same heap address.
    std::unique_ptr<CustomerSelection> openPage() {
        auto page = std::make_unique<CustomerSelection>(db());
        page->signalChanged().connect([this, p = page.get()] { seen.push_back(names(*p)); });
        settle();
        return page;
    }

    static Strings names(const CustomerSelection& page) {
        Strings found;
        for (const auto& c : page.customers()) found.push_back(c.name.value_or("-"));
        return found;
    }

    // One entry per change signal, holding the names listed at that moment.
    std::vector<Strings> seen;
};

TEST_F(CustomerSelectionTest, EmptyTableAndEmptyResultSayNoCustomerFound) {
    auto empty = std::make_unique<CustomerSelection>(db());
    // Waiting before the load has arrived is kept apart from a load that found nothing.
    EXPECT_EQ(empty->body(), Body::Waiting);
    settle();
    EXPECT_EQ(empty->body(), Body::NoCustomerFound);

    store({customer(1, "Ann", "Mill Lane", "555-0100"), customer(2, "Bob", "High St", "0199")});
    auto page = openPage();
    EXPECT_EQ(page->body(), Body::List);
    EXPECT_EQ(names(*page), (Strings{"Ann", "Bob"}));
    page->searchPressed();
    page->setSearchText("zzz");
    settle();
    EXPECT_EQ(page->body(), Body::NoCustomerFound);
    // Only Bob's phone contains these digits, Ann's being 555-0100, so the match has to come from
    // the phone and not the name.
    page->setSearchText("0199");
    settle();
    EXPECT_EQ(names(*page), Strings{"Bob"});
    // Leaving search clears the text and shows everyone again.
    page->searchPressed();
    settle();
    EXPECT_FALSE(page->searchMode());
    EXPECT_EQ(page->searchText(), "");
    EXPECT_EQ(names(*page), (Strings{"Ann", "Bob"}));
}

TEST_F(CustomerSelectionTest, RowsToggleAndDoneGivesTheSelectedCustomerOrNone) {
    store({customer(1, "Ann"), customer(2, "Bob"), customer(3, "Cy")});
    auto page = openPage();
    EXPECT_EQ(page->selectedIndex(), -1);
    EXPECT_FALSE(page->done());
    page->toggleRow(1);
    EXPECT_EQ(page->selectedIndex(), 1);
    page->toggleRow(1);
    EXPECT_EQ(page->selectedIndex(), -1);
    // Choosing row 2 while row 0 is selected moves the selection, so one toggle is enough to
    // change customers.
    page->toggleRow(0);
    page->toggleRow(2);
    EXPECT_EQ(page->selectedIndex(), 2);
    ASSERT_TRUE(page->done());
    EXPECT_EQ(page->done()->name, "Cy");
    // Row 2 is the last of three, so a step down stays there; the step up then lands on row 1,
    // Bob.
    page->moveSelection(1);
    EXPECT_EQ(page->selectedIndex(), 2);
    page->moveSelection(-1);
    EXPECT_EQ(page->done()->name, "Bob");
    page->toggleRow(1);
    EXPECT_FALSE(page->done());
}

// A new list never leaves the selection on someone else: the selected customer stays selected
// where shown, otherwise nobody is.
TEST_F(CustomerSelectionTest, SelectionFollowsTheCustomerIntoANewList) {
    store({customer(1, "Ann"), customer(2, "Bob"), customer(3, "Bobby")});
    auto page = openPage();
    page->toggleRow(1);
    // Both Bob and Bobby match, and Bob moves from row 1 to row 0. An index merely kept at 1 would
    // now point at Bobby.
    page->setSearchText("bob");
    settle();
    EXPECT_EQ(page->selectedIndex(), 0);
    EXPECT_EQ(page->done()->name, "Bob");
    page->setSearchText("ann");
    settle();
    EXPECT_EQ(page->selectedIndex(), -1);
    EXPECT_FALSE(page->done());
}

// Keystrokes typed faster than the searches run: only the last text's result is ever shown.
TEST_F(CustomerSelectionTest, NewerKeystrokeSupersedesTheSearchesBeforeIt) {
    std::vector<Customer> many;
    for (int i = 1; i <= 2000; ++i) many.push_back(customer(i, "Ann " + std::to_string(i)));
    many.push_back(customer(5000, "Zed"));
    store(many);
    auto page = openPage();
    // Drops the entry from opening the page, so that the count below covers the searches alone.
    seen.clear();
    // No settle() between the texts, so all six are set before any result is delivered. The first
    // three match the 2000 Anns, the last three only Zed.
    for (const char* text : {"a", "an", "ann", "z", "ze", "zed"}) page->setSearchText(text);
    settle();
    // The count matters as much as the content: "z" and "ze" would list Zed alone too, so a
    // superseded result could hide behind the right names.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back(), Strings{"Zed"});
}

TEST_F(CustomerSelectionTest, CreatedCustomerIsListedStoredAndReturnedAtOnce) {
    store({customer(1, "Ann")});
    auto page = openPage();
    // An empty result adds no row and is handed back as empty.
    EXPECT_EQ(page->createFinished(std::nullopt), std::nullopt);
    EXPECT_EQ(names(*page), Strings{"Ann"});

    Customer created = customer(42, "New One", "Quay 1", "777");
    auto result = page->createFinished(created);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->id, 42);
    // Checked before settle(): the new row is listed without waiting for the insert, which the
    // query below confirms.
    EXPECT_EQ(names(*page), (Strings{"Ann", "New One"}));
    settle();
    EXPECT_EQ(column("SELECT name FROM customers WHERE id = 42"), Strings{"New One"});
}

TEST_F(CustomerSelectionTest, EditUpdatesTheRowInPlaceAndClearsTheSelection) {
    store({customer(1, "Ann"), customer(2, "Bob"), customer(3, "Cy")});
    auto page = openPage();
    auto editing = page->beginEdit(1);
    ASSERT_TRUE(editing);
    EXPECT_EQ(page->selectedIndex(), 1);
    // Ending the edit without a customer keeps the row selected; only a real change clears the
    // selection.
    page->editFinished(std::nullopt);
    EXPECT_EQ(page->selectedIndex(), 1);

    // The copy keeps id 2, so the stored row is updated and the query still finds three customers.
    Customer changed = *editing;
    changed.name = "Robert";
    page->editFinished(changed);
    EXPECT_EQ(page->selectedIndex(), -1);
    EXPECT_EQ(names(*page), (Strings{"Ann", "Robert", "Cy"}));
    settle();
    EXPECT_EQ(column("SELECT name FROM customers ORDER BY id"), (Strings{"Ann", "Robert", "Cy"}));
}

}  // namespace
}  // namespace pos::test
