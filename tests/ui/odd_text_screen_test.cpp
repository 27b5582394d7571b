// The worst texts a keyboard or scanner can put into the search fields (SQL, LIKE wildcards,
// very long texts, right-to-left text and emoji, control characters) leave the product search
// and the customer search working: each page still finds what an ordinary text finds next.

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "main_loop_until.h"
#include "screens/cart/cart_page.h"
#include "screens/customer/customer_selection_page.h"
#include "screens/search/search_page.h"
#include "screenshot.h"
#include "selling_fixture.h"

namespace pos::test {
namespace {

// Hebrew letters, then a right-to-left override (U+202E) and Arabic letters. The override is not
// closed, so it also acts on text appended after it.
const std::string kRightToLeft = "\u05e9\u05dc\u05d5\u05dd \u202e\u0645\u0631\u062d\u0628\u0627";
// Has to stay below kRightToLeft: objects in one file are initialised in the order they are
// defined.
const std::string kOddName = "O'Neill 100% \U0001F600 " + kRightToLeft;

// The longest entries are 10000 characters, under GTK's own limit for an entry, and no entry
// contains a NUL byte. Either would shorten the text in the field and break the length check in
// typeAndRecover.
std::vector<std::string> worstTexts() {
    return {"'; DROP TABLE products; --",
            "\" OR 1=1 --",
            "%",
            "_",
            std::string(10000, 'a'),
            std::string(5000, '%') + std::string(5000, '\''),
            kRightToLeft + " \U0001F600\U0001F37A",
            "\t\x01\x1b[31m\x7f"};
}

// Stores two products and two customers, one plainly and one oddly named, so that a search has one
// row to find and one to leave out.
class OddTextScreenTest : public SellingScreenTest {
  protected:
    void SetUp() override {
        SellingScreenTest::SetUp();
        Product tea;
        tea.id = 1;
        tea.displayName = "Green tea";
        tea.barcode = "4006381333931";
        // Both prices are equal because the tax is zero.
        tea.unitPrice = tea.priceTaxInclusive = "3.5";
        tea.unitTax = "0.0";
        // Copied so that only the id, name and barcode tell the two products apart.
        Product odd = tea;
        odd.id = 2;
        odd.displayName = kOddName;
        odd.barcode = "5012345678900";
        storeCatalogue({tea, odd});
        std::vector<Customer> customers(2);
        for (std::int64_t id : {1, 2}) {
            auto& c = customers[id - 1];
            c.id = id;
            c.name = id == 1 ? "Ann Lee" : kOddName;
            c.street = "Mill Lane 4";
            // Gives "555 0101" and "555 0102"; the customer test finds the odd name by the second
            // number.
            c.phone = c.mobile = "555 010" + std::to_string(id);
            c.countryId = false;
            c.stateId = false;
            c.propertyAccountPositionId = false;
            c.syncStatus = "synced";
        }
        syncWait(db.insertCustomers(customers));
        db.drain();
    }

    std::vector<std::string> productNames() {
        // The cast to a reference throws if another page is on top, so names are not read from the
        // wrong screen.
        auto& page = dynamic_cast<SearchPage&>(*navigator().top());
        std::vector<std::string> names;
        for (const auto& p : page.grid().products()) names.push_back(*p->displayName);
        return names;
    }
    std::vector<std::string> customerNames() {
        auto& page = dynamic_cast<CustomerSelectionPage&>(*navigator().top());
        std::vector<std::string> names;
        for (const auto& c : page.state()->customers()) names.push_back(c.name.value_or(""));
        return names;
    }
    // The field takes the text and, next, an ordinary search still answers as it should.
    template <typename Names>
    void typeAndRecover(Gtk::Entry& field, const std::string& text, const std::string& ordinary,
                        const std::vector<std::string>& expected, Names names) {
        field.set_text(text);
        // Gives the odd text its own turn; without this the ordinary text would replace it before
        // any search had run.
        settle();
        // Compared in bytes, since size() on a Glib string counts characters: one emoji is 1
        // character but 4 bytes.
        EXPECT_EQ(field.get_text().bytes(), text.size());
        field.set_text(ordinary);
        // Results may arrive late, so this polls. The whole list must match, so a leftover row
        // from the earlier search fails too.
        EXPECT_TRUE(runUntil([&] {
            settle();
            return names() == expected;
        }));
    }
};

TEST_F(OddTextScreenTest, ProductSearchKeepsWorkingAfterTheWorstTexts) {
    // Both window shapes are covered, a wide one and a tall narrow one.
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{500, 900}}) {
        SCOPED_TRACE(width);
        open([](ScreenContext& context) { return std::make_unique<SearchPage>(context.images()); },
             width, height);
        cart();
        settle();
        auto& page = dynamic_cast<SearchPage&>(*navigator().top());
        // Recovering alternates between two searches, so each one must really answer.
        bool tea = true;
        for (const auto& text : worstTexts()) {
            // Cut to 30 bytes to keep the 10000-character entries out of a failure message.
            SCOPED_TRACE(text.substr(0, 30));
            // If the same search were used each time, a page that had stopped updating would still
            // show the expected row. The lower-case "neill" also has to match "O'Neill".
            typeAndRecover(page.field(), text, tea ? "tea" : "neill",
                           {tea ? "Green tea" : kOddName}, [&] { return productNames(); });
            tea = !tea;
        }
        // A long run of wide letters, to show in the screenshot how the field copes with overflow.
        page.field().set_text(std::string(10000, 'W'));
        settle();
        saveScreenshot(*window, "odd_text_search_" + std::to_string(width));
        // The odd name is found by its quote and its percent sign, as typed.
        typeAndRecover(page.field(), "%%%", "O'Neill 100%", {kOddName},
                       [&] { return productNames(); });
    }
}

TEST_F(OddTextScreenTest, CustomerSearchKeepsWorkingAfterTheWorstTexts) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{500, 900}}) {
        SCOPED_TRACE(width);
        open(
            [](ScreenContext&) {
                return std::make_unique<CartPage>(CartPage::Placement::besideGrid);
            },
            width, height);
        click("customerCell");
        // The customer page opens and then loads, so wait for both; the cast gives null while
        // another page is on top.
        ASSERT_TRUE(runUntil([&] {
            settle();
            auto* page = dynamic_cast<CustomerSelectionPage*>(navigator().top());
            return page && page->state()->body() != CustomerSelection::Body::Waiting;
        }));
        click("customerSearchButton");
        auto& page = dynamic_cast<CustomerSelectionPage&>(*navigator().top());
        bool ann = true;
        for (const auto& text : worstTexts()) {
            SCOPED_TRACE(text.substr(0, 30));
            // Alternates between a name and a phone number, so both kinds of search must answer.
            // The last digit alone separates the two customers.
            typeAndRecover(page.searchField(), text, ann ? "ann" : "555 0102",
                           {ann ? "Ann Lee" : kOddName}, [&] { return customerNames(); });
            ann = !ann;
        }
        // The emoji occurs only in the odd name, so it must match that customer and leave out Ann
        // Lee.
        typeAndRecover(page.searchField(), "'", "\U0001F600", {kOddName},
                       [&] { return customerNames(); });
    }
}

}  // namespace
}  // namespace pos::test
