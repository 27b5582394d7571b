/*
 * Drives the forms for adding and editing a customer, reached from the customer list that the cart
 * page opens. openList() fills the local database if asked, shows the cart, clicks its customer
 * cell and waits for the list to finish loading; a test then enters a form through the add or edit
 * button. list() and form() cast whatever page is on top, so each may be called only while its
 * page is there. Results are checked in the widgets, the cart's customer, the database and the
 * last request the office recorded.
 */
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "main_loop_until.h"
#include "screens/cart/cart_page.h"
#include "screens/customer/customer_form.h"
#include "screens/customer/customer_selection_page.h"
#include "screenshot.h"
#include "startup_fixture.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

using Field = CustomerFormInputs::Field;

// The forms from the customer list, against the demo back office (its seeded customers start at id
// 10).
class CustomerFormScreenTest : public StartupTest {
  protected:
    void SetUp() override {
        startOffice();
        signIn();
        // Stored before a page is shown, so the form finds them when it fills its country
        // selector.
        std::vector<Country> countries(2);
        countries[0].id = 1;
        countries[0].name = "Atlantis";
        countries[1].id = 2;
        countries[1].name = "Borduria";
        syncWait(appServices().database().insertCounty(countries));
        appServices().database().drain();
    }

    // Customers are stored before the page opens so that its first load finds them; with no
    // argument the table is left as it is.
    void openList(std::vector<Customer> stored = {}) {
        if (!stored.empty()) {
            syncWait(appServices().database().insertCustomers(stored));
        }
        show([](ScreenContext&) {
            return std::make_unique<CartPage>(CartPage::Placement::besideGrid);
        });
        click("customerCell");
        ASSERT_TRUE(waitForTop("CustomerSelectionPage"));
        // The page is on top before its customers have arrived, so the name alone is not enough to
        // wait for. Each poll settles to let the load move on.
        ASSERT_TRUE(runUntil([&] {
            settle();
            return list().state()->body() != CustomerSelection::Body::Waiting;
        }));
    }
    // The database goes first, so that what its work hands to the main loop is handled by the
    // flush in the same call.
    void settle() {
        appServices().database().drain();
        flushMainLoop();
    }
    CustomerSelectionPage& list() {
        return dynamic_cast<CustomerSelectionPage&>(*navigator().top());
    }
    CustomerForm& form() { return dynamic_cast<CustomerForm&>(*navigator().top()); }
    // Waits for the widget, so a button on a page that is still opening can be clicked. A failed
    // ASSERT leaves only this helper and the test goes on.
    void click(const std::string& name) {
        auto* button = dynamic_cast<Gtk::Button*>(waitFor(name));
        ASSERT_NE(button, nullptr) << name;
        button->clicked();
        settle();
    }
    void type(Field field, const std::string& text) { form().input(field).set_text(text); }
    std::string typed(Field field) { return form().input(field).get_text(); }
    std::string translated(const std::string& key) { return app->localizations().translate(key); }
    // Text and kind must match at the same moment: the same words in a snack that is not red do
    // not pass.
    bool snackSays(const std::string& text) {
        return runUntil([&] {
            return snacks().currentText() == text && snacks().currentKind() == SnackKind::red;
        });
    }
    std::optional<Customer> cartCustomer() { return app->read<CartCountNotifier>().customer(); }
};

TEST_F(CustomerFormScreenTest, RefusedCreateKeepsTheFormAndACreatedCustomerIsTheSalesAtOnce) {
    openList();
    click("addCustomerButton");
    ASSERT_TRUE(waitForTop("AddCustomer"));
    EXPECT_EQ(form().countrySelector().get_active_text(), "Atlantis");
    EXPECT_EQ(form().submitButton().get_label(), "Create");

    // Required inputs first: the last failing check is said, nothing is sent.
    type(Field::Email, "ann@example.com");
    click("customerFormButton");
    EXPECT_TRUE(snackSays(translated("pleaseEnterPhone")));
    EXPECT_EQ(requestsTo("/tessaro/pos/customer/create"), 0);

    type(Field::Name, "Ann Vale");
    type(Field::Phone, "555 0199");
    type(Field::Street, "Quay 7");
    // This is the position in the list, not the id: entry 1 is Borduria with id 2, which is what
    // the request must carry.
    form().countrySelector().set_active(1);
    // Limited to one request, so the second click sends the same unchanged form and is accepted.
    office->setFault("createCustomer:refuse,times=1");
    click("customerFormButton");
    EXPECT_TRUE(snackSays("Injected refusal"));
    ASSERT_EQ(topName(), "AddCustomer");
    EXPECT_EQ(typed(Field::Name), "Ann Vale");
    EXPECT_EQ(typed(Field::Street), "Quay 7");
    EXPECT_EQ(form().countrySelector().get_active_text(), "Borduria");
    saveScreenshot(*window, "customer_add_refused");
    EXPECT_TRUE(form().submitButton().get_visible());
    EXPECT_EQ(form().submitButton().get_label(), "Create");
    // A refused customer must not be left in the local table.
    EXPECT_TRUE(syncWait(appServices().database().getCustomers()).empty());

    // Accepted: the list closes at once and the cart has the new customer.
    click("customerFormButton");
    ASSERT_TRUE(waitForTop("CartPage"));
    // An ASSERT, because the lines after it dereference the optional.
    ASSERT_TRUE(cartCustomer());
    EXPECT_EQ(cartCustomer()->name, "Ann Vale");
    EXPECT_EQ(cartCustomer()->syncStatus, "synced");
    // A missing id reads as -1 and fails as well.
    EXPECT_GT(cartCustomer()->id.value_or(-1), 0);
    settle();
    auto stored = syncWait(appServices().database().getCustomers());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].street, "Quay 7");
    // The comma is part of the text looked for, so an id such as 20 would not match.
    EXPECT_NE(office->requests().back().body.find(R"("country_id":2,)"), std::string::npos);
}

TEST_F(CustomerFormScreenTest, EditStartsFromTheStoredCustomerAndUpdatesTheRowInPlace) {
    Customer ann;
    ann.id = 10;
    ann.name = "Ann Lee";
    ann.street = "Mill Lane 4";
    ann.city = "Springfield";
    ann.zip = "12345";
    ann.phone = "555 0101";
    ann.email = "ann@example.com";
    ann.countryId = 2;
    ann.stateId = false;
    ann.propertyAccountPositionId = false;
    // Bob differs from Ann in id and name alone, so the names are what shows that the right row
    // was changed.
    Customer bob = ann;
    bob.id = 11;
    bob.name = "Bob Stone";
    openList({ann, bob});
    ASSERT_EQ(list().state()->customers().size(), 2u);

    click("customerEdit0");
    ASSERT_TRUE(waitForTop("EditCustomer"));
    EXPECT_EQ(typed(Field::Street), "Mill Lane 4");
    EXPECT_EQ(typed(Field::Postcode), "12345");
    EXPECT_EQ(typed(Field::Phone), "555 0101");
    // Chosen by the stored country id 2, which is the second entry.
    EXPECT_EQ(form().countrySelector().get_active_text(), "Borduria");
    EXPECT_EQ(form().submitButton().get_label(), "save");
    // Laid out on a later turn of the loop than the page is shown.
    ASSERT_TRUE(runUntil([&] { return form().submitButton().get_allocated_width() > 1; }));
    // GTK reports a width of 1 until a widget is laid out, which is why the wait above asks for
    // more than 1.
    EXPECT_EQ(form().submitButton().get_allocated_width(), 98);

    // Back from the form changes nothing; the row stays selected.
    click("backButton");
    ASSERT_TRUE(waitForTop("CustomerSelectionPage"));
    // The edit button had selected row 0, and going back leaves that selection alone.
    EXPECT_EQ(list().state()->selectedIndex(), 0);

    click("customerEdit0");
    ASSERT_TRUE(waitForTop("EditCustomer"));
    type(Field::Name, "Ann Lee-Vale");
    click("customerFormButton");
    ASSERT_TRUE(waitForTop("CustomerSelectionPage")) << snacks().currentText();
    settle();
    // Unlike going back, saving clears the selection.
    EXPECT_EQ(list().state()->selectedIndex(), -1);
    // Still two customers: the edited one was replaced, not added a second time.
    ASSERT_EQ(list().state()->customers().size(), 2u);
    EXPECT_EQ(list().list().rowAt(0)->nameLabel().get_text(), "Ann Lee-Vale");
    EXPECT_EQ(list().list().rowAt(1)->nameLabel().get_text(), "Bob Stone");
    const auto body = office->requests().back().body;
    // The street was not touched in the form, yet it is sent along with the new name.
    EXPECT_NE(body.find(R"("street":"Mill Lane 4")"), std::string::npos) << body;
    EXPECT_EQ(office->requests().back().path, "/tessaro/pos/customer/update/10");
}

}  // namespace
}  // namespace pos::test
