// A held cart as kept in its row: the date, the customer (or null) and the cart
// lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/holdCart/hold_cart_model.h"
#include "models/json_fields.h"

namespace pos {
namespace {

TEST(HoldCartModel, WithoutCustomerWritesNullAndReadsBackWithout) {
    HoldCartModel held;
    held.date = "2024-03-05 15:04:05";
    // An empty list is not the same as no list: this one is written as [] and must read back as
    // present and empty for the comparison below to hold.
    held.products = std::vector<Product>{};
    const std::string text = dumpJson(held.toJson());
    EXPECT_EQ(text, R"({"date":"2024-03-05 15:04:05","customer":null,"products":[]})");
    const HoldCartModel back = HoldCartModel::fromJson(Json::parse(text));
    EXPECT_FALSE(back.customer);
    EXPECT_EQ(back, held);
}

TEST(HoldCartModel, ReadsWhatAStoredRowMayLack) {
    // Only the date is given here; a row without products or customer still reads, leaving both
    // absent.
    const HoldCartModel noProducts =
        HoldCartModel::fromJson(Json::parse(R"({"date":"2024-03-05 15:04:05"})"));
    EXPECT_FALSE(noProducts.products);
    EXPECT_FALSE(noProducts.customer);

    const HoldCartModel withLine = HoldCartModel::fromJson(
        Json::parse(R"({"date":"d","customer":{"id":7,"country_id":false},)"
                    R"("products":[{"id":41,"unit_price":"10","discount":"15"}]})"));
    ASSERT_TRUE(withLine.customer);
    // A false country is a value of its own and is not turned into null.
    EXPECT_EQ(withLine.customer->countryId, false);
    ASSERT_EQ(withLine.products->size(), 1u);
    // The stored line has no unit_count, so the product's default of 1 applies inside a cart too.
    EXPECT_EQ(withLine.products->front().unitCount, 1);
    EXPECT_EQ(withLine.products->front().discount, "15");
}

TEST(HoldCartModel, MalformedRowsFailNamingTheKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    // The date must be there and must be text. The other two may be missing, but if present they
    // need the right shape: an object for customer, an array for products. In the last row the
    // empty product {} reads fine, so the error names index 1.
    const Case cases[] = {
        {R"({"products":[]})", "date"},
        {R"({"date":20240305})", "date"},
        {R"({"date":"d","customer":[]})", "customer"},
        {R"({"date":"d","products":{}})", "products"},
        {R"({"date":"d","products":[{},{"price_tax_inclusive":12.5}]})",
         "products[1].price_tax_inclusive"},
    };
    for (const auto& c : cases) {
        try {
            HoldCartModel::fromJson(Json::parse(c.json));
            // Records the failure without leaving the test, so the remaining rows are still tried.
            ADD_FAILURE() << c.json << " was read";
        } catch (const RecordError& error) {
            EXPECT_EQ(error.key(), c.key) << c.json;
        }
    }
}

TEST(HoldCartModel, FullCartReadsBackEqual) {
    Product apple;
    apple.id = 41;
    apple.unitCount = 3;
    apple.discount = "15";
    apple.toWeight = false;
    apple.posCategId = Json::array({2, "Fruit"});
    apple.unitPrice = "10";
    apple.priceTaxInclusive = "11.5";
    apple.displayName = "Apple";
    Customer customer;
    customer.id = -1;
    customer.stateId = "0";
    customer.countryId = 21;
    customer.syncStatus = "unsynced";
    // The second product is left at its defaults, so its absent fields pass through the text as
    // null and must come back absent. The first mixes a list, a false and prices kept as text.
    HoldCartModel held{"2024-03-05 00:30:00", customer, std::vector<Product>{apple, Product{}}};
    const std::string text = dumpJson(held.toJson());
    EXPECT_EQ(HoldCartModel::fromJson(Json::parse(text)), held) << text;
}

}  // namespace
}  // namespace pos
