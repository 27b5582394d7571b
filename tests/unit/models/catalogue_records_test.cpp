/*
 * Pins how catalogue and customer records are read from JSON and written back. Literal text goes
 * through Json::parse into a record's fromJson, and the tests then look at the fields, at what
 * toJson gives, or at the key carried by a RecordError. One test instead fills a Product by hand
 * to fix the writer's exact text. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "models/customer/customer.h"
#include "models/json_fields.h"
#include "models/pricelist/price_list_response.h"
#include "models/product/product.h"
#include "models/product/product_response.h"

namespace pos {
namespace {

TEST(CatalogueRecords, AProductWithoutQuantityCountsOne) {
    // As the server sends it, and as a catalogue row whose unit_count column is NULL.
    for (const char* json : {R"({"id": 5, "display_name": "Tea"})",
                             R"({"id": 5, "unit_count": null, "display_name": "Tea"})"}) {
        const auto product = Product::fromJson(Json::parse(json));
        EXPECT_EQ(product.unitCount, 1) << json;
        // The default is stored in the record when it is read, so writing back gives 1 and not the
        // null that came in.
        EXPECT_EQ(product.toJson()["unit_count"], Json(1)) << json;
    }
    // A fraction is cut, not rounded: 3.9 gives 3.
    EXPECT_EQ(Product::fromJson(Json::parse(R"({"unit_count": 3.9})")).unitCount, 3);
}

TEST(CatalogueRecords, ProductWriterEmitsEveryKeyInOrder) {
    Product product;
    product.id = 42;
    product.discount = "10";
    product.toWeight = false;
    product.priceTaxInclusive = "115.0";
    product.unitPrice = "100";
    product.unitTax = "0.15";
    product.displayName = "Green tea";
    // Compared as text because key order counts too. Fields left unset come out as null, except
    // unit_count, which is 1 even in a Product that never went through fromJson.
    EXPECT_EQ(dumpJson(product.toJson()),
              R"({"id":42,"uom_id":null,"unit_count":1,"discount":"10","uom_name":null,)"
              R"("to_weight":false,"barcode":null,"pos_categ_id":null,"image_url":null,)"
              R"("price_tax_inclusive":"115.0","price_tax_exclusive":null,"unitTax":"0.15",)"
              R"("unit_price":"100","lst_price":null,"display_name":"Green tea",)"
              R"("default_code":null})");
}

TEST(CatalogueRecords, APriceGivenAsANumberFailsThePage) {
    const auto page = Json::parse(R"({"product_count": 2, "products": [
        {"id": 1, "price_tax_inclusive": "12.5"},
        {"id": 2, "price_tax_inclusive": 12.5}]})");
    try {
        ProductResponse::fromJson(page);
        FAIL() << "page read without error";
    } catch (const RecordError& error) {
        // The index counts from 0, so the second product is products[1]. The first, whose price is
        // text, reads without error.
        EXPECT_EQ(error.key(), "products[1].price_tax_inclusive");
    }
}

TEST(CatalogueRecords, PriceListPricesAreFloatingPoint) {
    const auto reply = PriceListResponse::fromJson(Json::parse(
        R"({"pricelists": [{"id": 3, "name": "Retail",
            "data": [{"productId": 5, "price": 12}, {"productId": 6.0, "price": 0.1}]}]})"));
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(reply.pricelists);
    const auto& data = *reply.pricelists->at(0).data;
    EXPECT_EQ(data[0].price, 12.0);
    // A number written as 6.0 is accepted for a whole-number field.
    EXPECT_EQ(data[1].productId, 6);
    // The price arrived as 12 but is held as floating point, so it is written as 12.0, while
    // productId stays a plain 5.
    EXPECT_EQ(dumpJson(data[0].toJson()), R"({"productId":5,"price":12.0})");
    EXPECT_THROW(PriceListResponse::fromJson(
                     Json::parse(R"({"pricelists": [{"data": [{"price": "12"}]}]})")),
                 RecordError);
}

TEST(CatalogueRecords, CustomerKeepsValuesAsTheServerOrTheDatabaseGaveThem) {
    // The expected values are Json because the type matters as much as the value: false, 21, "21"
    // and an id-name pair must each come back as given, and a missing key as null.
    const struct {
        const char* json;
        Json countryId;
        Json stateId;
    } cases[] = {
        {R"({"id": 9, "country_id": false, "state_id": [12, "Ghent"]})", false,
         Json::parse(R"([12, "Ghent"])")},
        {R"({"id": 9, "country_id": 21, "state_id": "0"})", 21, "0"},
        {R"({"id": 9, "country_id": "21", "state_id": 0})", "21", 0},  // a database row
        {R"({"id": 9})", nullptr, nullptr},
    };
    for (const auto& [json, countryId, stateId] : cases) {
        const auto customer = Customer::fromJson(Json::parse(json));
        EXPECT_EQ(customer.countryId, countryId) << json;
        EXPECT_EQ(customer.stateId, stateId) << json;
        EXPECT_EQ(customer.toJson()["country_id"], countryId) << json;
    }
    const auto created =
        Customer::fromJson(Json::parse(R"({"id": -1, "sync_status": "unsynced"})"));
    // A negative id is kept as it is.
    EXPECT_EQ(created.id, -1);
    EXPECT_EQ(created.status(), "unsynced");
}

}  // namespace
}  // namespace pos
