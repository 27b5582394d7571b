// Every record read from its full JSON text and written back gives the very same text (keys in
// order, floating-point numbers with a fraction, absent fields as null), and reading that text
// again gives an equal record.

#include <gtest/gtest.h>

#include <string>

#include "models/category/category_response.h"
#include "models/common/base_model.h"
#include "models/customer/add_customer_response.h"
#include "models/customer/customer_response.h"
#include "models/json_fields.h"
#include "models/loginModel/login_response.h"
#include "models/loginModel/session.h"
#include "models/payment/payment_response.h"
#include "models/pricelist/price_list_response.h"
#include "models/product/product_response.h"
#include "models/product/uom_response.h"
#include "models/splash/splash_response.h"

namespace pos {
namespace {

// One row of the table below. The record name only labels a failure. The function pointer hides
// the record's type, so rows for different records can stand in one array.
struct RoundTrip {
    const char* record;
    const char* json;
    // Reads the text, writes it back, and says whether the written text reads as an equal record.
    std::string (*rewrite)(const std::string& text, bool& equalWhenReadBack);
};

// Reads the text, writes the record, then reads its own output and compares the two records. The
// written text is returned for the caller to compare, and the equality goes out through the
// reference. Each check can catch what the other misses: a field left out of fromJson and toJson
// alike shows up in the text, a value that changes on the second reading in the comparison.
template <class Record>
std::string rewrite(const std::string& text, bool& equalWhenReadBack) {
    const Record record = Record::fromJson(Json::parse(text));
    const std::string written = dumpJson(record.toJson());
    equalWhenReadBack = Record::fromJson(Json::parse(written)) == record;
    return written;
}

// These are macros and not constants because adjacent string literals are joined at compile time,
// which lets small texts be built into larger ones. HEAD has no opening brace and ends in a comma,
// so a row must put "{" before it and at least one key after it.
#define HEAD R"("message":"done","success":true,"responseCode":200,)"
#define CURRENCY R"({"id":2,"symbol":"$","position":"before","decimal_places":2})"
// Contains CURRENCY and is itself used in the LoginResponse row, so a change to the currency text
// reaches all three rows.
#define POS_CONFIG                                                     \
    R"({"status":null,"id":1,"name":"Bar","display_button_new":true,)" \
    R"("display_button_resume":false,"display_button_close":true,"currency":[)" CURRENCY "]}"
#define USER R"({"id":4,"name":"Bob","pos_security_pin":"1234","agentProfileImage":null})"
#define COUNTRY R"({"id":21,"name":"Belgium","vat_label":false})"
// Covers the forms a product field can take: whole numbers, prices as text, false, null, and a
// category given as an id-name pair.
#define PRODUCT                                                                                 \
    R"({"id":5,"uom_id":1,"unit_count":3,"discount":"12.5","uom_name":"Units",)"                \
    R"("to_weight":false,"barcode":"5410000000001","pos_categ_id":[2,"Drinks"],)"               \
    R"("image_url":"http://img/5.png","price_tax_inclusive":"115.0",)"                          \
    R"("price_tax_exclusive":"100.0","unitTax":"0.15","unit_price":"100.0","lst_price":"100",)" \
    R"("display_name":"Tea","default_code":"T-1"})"
#define CATEGORY R"({"id":2,"name":"Drinks","parent_id":false,"product_count":14})"
// A price that needs 17 digits: a writer that rounded to fewer would give a different text.
#define PRICELIST_DATA R"({"productId":5,"price":0.30000000000000004})"
// The second price has to be spelled 12.0. Written as 12 it would still be read, but would come
// back as 12.0 and fail the text comparison.
#define PRICELIST \
    R"({"id":3,"name":"Retail","data":[)" PRICELIST_DATA R"(,{"productId":6,"price":12.0}]})"
#define UOM R"({"id":1,"name":"Units"})"
#define PAYMENT \
    R"({"id":1,"name":"Cash","type":"cash","amountTendered":"50.0","amountReturned":"2.5"})"
// Holds values that look alike but must stay apart: "0" as text beside 0 as a number, and an empty
// write_date beside a null barcode. The id is negative.
#define CUSTOMER                                                                            \
    R"({"id":-1,"name":"Eve","street":"Main 1","state_id":"0","city":"Ghent","vat":"BE1",)" \
    R"("country_id":21,"property_product_pricelist":0,"phone":"+32 9","zip":"9000",)"       \
    R"("property_account_position_id":"0","email":"eve@mail.test","barcode":null,)"         \
    R"("mobile":"+32 9","write_date":"","sync_status":"unsynced"})"

// Each text must be complete, without spaces and in the order in which toJson writes the keys,
// since it is compared character for character. A key left out of the input would come back as
// null and fail. Keys such as userst and syc_order_limit have to be spelled just as the records
// write them. BaseModel appears twice so that a null message, a false success and a negative code
// are covered as well.
const RoundTrip kRecords[] = {
    {"BaseModel", R"({"message":"done","success":true,"responseCode":200})", rewrite<BaseModel>},
    {"BaseModel", R"({"message":null,"success":false,"responseCode":-3})", rewrite<BaseModel>},
    {"Currency", CURRENCY, rewrite<Currency>},
    {"POSConfig", POS_CONFIG, rewrite<POSConfig>},
    {"LoginResponse",
     "{" HEAD
     R"("user_id":7,"agent_id":3,"agentProfileImage":"http://img/a.png","agent_name":"Ann",)"
     R"("agent_email":"ann@shop.test","agent_lang":"en_US","agent_timezone":null,"pos_config":[)" POS_CONFIG
     "]}",
     rewrite<LoginResponse>},
    {"Config", R"({"to_invoice":true,"receipt_header":"Hello","receipt_footer":null})",
     rewrite<Config>},
    {"Session",
     "{" HEAD R"("session_id":12,"login_number":1,"config":{"to_invoice":false,)"
     R"("receipt_header":null,"receipt_footer":"Bye"},"users":[)" USER "]}",
     rewrite<Session>},
    {"Country", COUNTRY, rewrite<Country>},
    {"User", USER, rewrite<User>},
    {"SplashResponse",
     "{" HEAD R"("countries":[)" COUNTRY
     R"(],"userst":null,"order_prefix":"kvel","syc_order_limit":50})",
     rewrite<SplashResponse>},
    {"Product", PRODUCT, rewrite<Product>},
    {"ProductResponse", "{" HEAD R"("products":[)" PRODUCT R"(],"product_count":1})",
     rewrite<ProductResponse>},
    {"Category", CATEGORY, rewrite<Category>},
    {"CategoryResponse", "{" HEAD R"("category_count":1,"pos_categories":[)" CATEGORY "]}",
     rewrite<CategoryResponse>},
    {"PricelistData", PRICELIST_DATA, rewrite<PricelistData>},
    {"PriceListItem", PRICELIST, rewrite<PriceListItem>},
    {"PriceListResponse", "{" HEAD R"("pricelists":[)" PRICELIST "]}", rewrite<PriceListResponse>},
    {"UOMModel", UOM, rewrite<UOMModel>},
    {"UOMResponse", "{" HEAD R"("uom":[)" UOM "]}", rewrite<UOMResponse>},
    {"Payment", PAYMENT, rewrite<Payment>},
    {"PaymentResponse", "{" HEAD R"("payments":[)" PAYMENT "]}", rewrite<PaymentResponse>},
    {"Customer", CUSTOMER, rewrite<Customer>},
    {"CustomerResponse", "{" HEAD R"("customers":[)" CUSTOMER R"(],"customer_count":1})",
     rewrite<CustomerResponse>},
    {"AddCustomerResponse", "{" HEAD R"("partner_id":77})", rewrite<AddCustomerResponse>},
};

TEST(RecordRoundTrip, EveryRecordWritesBackWhatItRead) {
    // A mismatch is reported with the record's name and the loop goes on. An exception from
    // fromJson is not caught here, so it would end the test before the later rows are tried.
    for (const auto& [record, json, rewriteIt] : kRecords) {
        bool equal = false;
        // This call also sets equal, so it has to come before the check below.
        EXPECT_EQ(rewriteIt(json, equal), json) << record;
        EXPECT_TRUE(equal) << record;
    }
}

}  // namespace
}  // namespace pos
