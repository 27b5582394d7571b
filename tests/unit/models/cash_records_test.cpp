// The cash-control replies (opening and closing) and the bodies the till sends
// back after counting the drawer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/balanceModel/cash_close.h"
#include "models/balanceModel/cash_close_body.h"
#include "models/balanceModel/cash_open.h"
#include "models/balanceModel/cash_open_body.h"
#include "models/json_fields.h"

namespace pos {
namespace {

// The count goes into initialValue, the field from which both bodies take the number of pieces.
// Value and name keep their defaults.
AvailableCoin counted(std::int64_t id, std::int64_t count) {
    AvailableCoin coin;
    coin.id = id;
    coin.initialValue = count;
    return coin;
}

TEST(CashBodies, CountedCoinsAreSentByIdOnlyWhenAboveZero) {
    AvailableCoin withoutId;
    withoutId.initialValue = 2;
    AvailableCoin uncounted;
    uncounted.id = 3;
    // A new coin starts with a count of 0, so the count has to be removed to get a coin that has
    // none.
    uncounted.initialValue.reset();
    struct Case {
        std::vector<AvailableCoin> coins;
        const char* coinsText;
    };
    // Coins keep the order of the list and are not sorted by id. In the third row the first count
    // above zero wins for id 9, so 1 is sent and 5 ignored; counts 0 and -1 are dropped, while the
    // negative id -2 stays because only the count is tested. In the fourth row the zero does not
    // claim the id, so the later 4 is sent. With nothing left, coins is false instead of an empty
    // object.
    const Case cases[] = {
        {{counted(7, 3), counted(9, 1)}, R"({"7":3,"9":1})"},
        {{counted(9, 1), counted(7, 3)}, R"({"9":1,"7":3})"},
        {{counted(9, 1), counted(9, 5), counted(4, 0), counted(12, -1), counted(-2, 1)},
         R"({"9":1,"-2":1})"},
        {{counted(9, 0), counted(9, 4)}, R"({"9":4})"},
        {{}, "false"},
        {{counted(7, 0), withoutId, uncounted, AvailableCoin{}}, "false"},
    };
    for (const auto& c : cases) {
        // Comparing text instead of parsed JSON also fixes the order of the keys and the form of
        // the numbers, such as 50.0.
        EXPECT_EQ(dumpJson(CashOpenBody{c.coins, 50.0, ""}.toJson()),
                  std::string(R"({"coins":)") + c.coinsText + R"(,"openingcash":50.0,"notes":""})");
        EXPECT_EQ(dumpJson(CashCloseBody{c.coins, 12.5}.toJson()),
                  std::string(R"({"coins":)") + c.coinsText + R"(,"amount":12.5})");
    }
}

TEST(CashBodies, NothingCountedAndFreeTextNotes) {
    EXPECT_EQ(dumpJson(CashCloseBody{}.toJson()), R"({"coins":false,"amount":0.0})");
    // The amount is sent with all its digits, not rounded to cents; quotes and line breaks in the
    // notes are escaped.
    EXPECT_EQ(dumpJson(CashOpenBody{{}, 0.1 + 0.2, "Till \"A\"\n"}.toJson()),
              R"({"coins":false,"openingcash":0.30000000000000004,"notes":"Till \"A\"\n"})");
}

TEST(CashOpen, ReadsTheReplyAndWritesTheSessionKeysFirst) {
    // Whole-number fields drop a fraction, so 4.9 becomes 4 and 200.7 becomes 200. Decimal fields
    // accept whole numbers: 20 is written back as 20.0.
    const CashOpen cashOpen = CashOpen::fromJson(Json::parse(
        R"({"available_coins":[{"id":7,"value":0.5,"name":"50 cents","initialValue":4.9},)"
        R"({"id":9,"value":20}],"success":true,"responseCode":200.7,"openingCash":50})"));
    EXPECT_TRUE(cashOpen.succeeded());
    EXPECT_EQ(cashOpen.responseCode, 200);
    ASSERT_TRUE(cashOpen.availableCoins);
    ASSERT_EQ(cashOpen.availableCoins->size(), 2u);
    EXPECT_EQ((*cashOpen.availableCoins)[0].initialValue, 4);
    EXPECT_FALSE((*cashOpen.availableCoins)[1].initialValue);
    // Absent fields are written as null instead of being left out, and the order is fixed:
    // available_coins comes first in the reply but last here.
    EXPECT_EQ(dumpJson(cashOpen.toJson()),
              R"({"message":null,"success":true,"responseCode":200,"user_id":null,)"
              R"("agent_id":null,"agentProfileImage":null,"agent_name":null,"agent_email":null,)"
              R"("agent_lang":null,"agent_timezone":null,"pos_config":null,"openingCash":50.0,)"
              R"("notes":null,"available_coins":[{"id":7,"value":0.5,"name":"50 cents",)"
              R"("initialValue":4},{"id":9,"value":20.0,"name":null,"initialValue":null}]})");
}

TEST(CashOpen, MissingKeysLeaveFieldsAbsent) {
    const CashOpen cashOpen = CashOpen::fromJson(Json::parse(R"({"message":"closed"})"));
    EXPECT_FALSE(cashOpen.availableCoins);
    EXPECT_FALSE(cashOpen.openingCash);
    // A reply without a success key does not count as succeeded.
    EXPECT_FALSE(cashOpen.succeeded());
    // A coin built in code starts at 0, whereas one read from a reply without the key has no count
    // at all, as the test above shows.
    EXPECT_EQ(AvailableCoin{}.initialValue, 0);
}

TEST(CashClose, KeepsThePaymentInputsInTheServersOrder) {
    // The reply already has the key order and number forms that toJson() writes, which is why the
    // whole text can be compared at the end.
    const std::string reply =
        R"({"message":null,"success":true,"responseCode":null,"user_id":null,"agent_id":null,)"
        R"("agentProfileImage":null,"agent_name":null,"agent_email":null,"agent_lang":null,)"
        R"("agent_timezone":null,"pos_config":null,)"
        R"("payment_input":{"9":{"counted":10.0,"difference":-2.5,"number":1,)"
        R"("available_coins":null},"2":{"counted":0.0,"difference":null,"number":null,)"
        R"("available_coins":[{"id":1,"value":1.0,"name":"One","initialValue":0}]}},)"
        R"("orders_details":{"quantity":3,"amount":110.0},"payments_amount":110.0,)"
        R"("pay_later_amount":0.0,"opening_notes":"","default_cash_details":{"name":"Cash",)"
        R"("amount":160.0,"opening":50.0,"payment_amount":110.0,"moves":[{"id":1},"x",null],)"
        R"("id":4},"other_payment_methods":[{"name":"Bank","amount":20.0,"number":1,"id":5,)"
        R"("type":"bank"}],"is_manager":false,"amount_authorized_diff":false})";
    const CashClose cashClose = CashClose::fromJson(Json::parse(reply));
    ASSERT_TRUE(cashClose.paymentInput);
    ASSERT_EQ(cashClose.paymentInput->size(), 2u);
    // "9" comes before "2" as in the reply. A container sorted by key would swap them, so the
    // inputs are kept as a list of pairs.
    EXPECT_EQ(cashClose.paymentInput->front().first, "9");
    EXPECT_EQ(cashClose.paymentInput->front().second.counted, 10.0);
    EXPECT_EQ(cashClose.paymentInput->back().first, "2");
    // Moves are kept as raw JSON, so an object, a string and a null all count and are written back
    // unchanged.
    EXPECT_EQ(cashClose.defaultCashDetails->moves->size(), 3u);
    EXPECT_EQ(dumpJson(cashClose.toJson()), reply);
}

TEST(CashClose, AuthorizedDifferenceIsKeptAsReceived) {
    // The field has no fixed type: numbers, false, null and objects pass through as they are, and
    // 0 turns neither into 0.0 nor into false.
    for (const char* value : {"12.5", "false", "0", "null", R"({"max":1})"}) {
        const Json json = Json::parse(std::string(R"({"amount_authorized_diff":)") + value + "}");
        EXPECT_EQ(dumpJson(CashClose::fromJson(json).amountAuthorizedDiff), value);
    }
}

TEST(CashClose, AbsentPartsStayAbsent) {
    const CashClose cashClose = CashClose::fromJson(Json::parse(
        R"({"payment_input":null,"orders_details":null,"other_payment_methods":null})"));
    EXPECT_FALSE(cashClose.paymentInput);
    EXPECT_FALSE(cashClose.ordersDetails);
    EXPECT_FALSE(cashClose.defaultCashDetails);
    EXPECT_FALSE(cashClose.otherPaymentMethods);
    // This field is JSON itself and not an optional, so absence shows as a JSON null.
    EXPECT_TRUE(cashClose.amountAuthorizedDiff.is_null());
}

TEST(CashRecords, MalformedRepliesFailNamingTheKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    // The key is the path to the faulty value, with dots between names and list positions counted
    // from 0. 1e30 is refused because it does not fit a whole-number field, unlike 4.9 above,
    // which is merely cut. In the last case the path names a key that the shop entry lacks.
    const Case open[] = {
        {R"({"openingCash":"50"})", "openingCash"},
        {R"({"notes":1})", "notes"},
        {R"({"available_coins":{}})", "available_coins"},
        {R"({"available_coins":[{"id":"7"}]})", "available_coins[0].id"},
        {R"({"available_coins":[{"initialValue":1e30}]})", "available_coins[0].initialValue"},
        {R"({"success":"yes"})", "success"},
        {R"({"pos_config":[{"id":1}]})", "pos_config[0].display_button_new"},
    };
    for (const auto& c : open) {
        try {
            CashOpen::fromJson(Json::parse(c.json));
            // Reached only when nothing was thrown. ADD_FAILURE records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << c.json << " was read";
        } catch (const RecordError& error) {
            EXPECT_EQ(error.key(), c.key) << c.json;
        }
    }
    // Names chosen by the server, such as "cash", become part of the path. Types are not converted
    // into each other: 1 is no boolean for is_manager, and true is no number for payments_amount.
    const Case close[] = {
        {R"({"payment_input":[]})", "payment_input"},
        {R"({"payment_input":{"cash":{"counted":"1"}}})", "payment_input.cash.counted"},
        {R"({"payment_input":{"cash":[]}})", "payment_input.cash"},
        {R"({"orders_details":{"quantity":-1e300}})", "orders_details.quantity"},
        {R"({"default_cash_details":{"moves":{}}})", "default_cash_details.moves"},
        {R"({"other_payment_methods":[{"type":0}]})", "other_payment_methods[0].type"},
        {R"({"is_manager":1})", "is_manager"},
        {R"({"payments_amount":true})", "payments_amount"},
    };
    for (const auto& c : close) {
        try {
            CashClose::fromJson(Json::parse(c.json));
            ADD_FAILURE() << c.json << " was read";
        } catch (const RecordError& error) {
            EXPECT_EQ(error.key(), c.key) << c.json;
        }
    }
    // Here the reply as a whole is not an object, so only the exception type is checked.
    EXPECT_THROW(CashOpen::fromJson(Json::parse("[]")), RecordError);
    EXPECT_THROW(CashClose::fromJson(Json::parse("\"x\"")), RecordError);
}

// Fills fields at several depths, down to the currency inside a shop, and leaves others unset, so
// that one round trip covers present and absent values side by side.
CashOpen fullCashOpen() {
    CashOpen cashOpen;
    cashOpen.message = "ok";
    cashOpen.success = true;
    cashOpen.userId = 9;
    cashOpen.agentName = "Ada";
    POSConfig shop;
    shop.id = 3;
    shop.displayButtonNew = true;
    shop.currency = {Currency{1, "$", "before", 2}};
    cashOpen.posConfig = std::vector<POSConfig>{shop};
    cashOpen.openingCash = 50.25;
    cashOpen.notes = "float";
    AvailableCoin coin = counted(7, 3);
    coin.value = 0.05;
    coin.name = "5 cents";
    cashOpen.availableCoins = std::vector<AvailableCoin>{coin, counted(9, 0)};
    return cashOpen;
}

// Uses values that are easy to lose on the way: a negative code, very large and very small
// amounts, and empty notes, which must not come back as absent.
CashClose fullCashClose() {
    CashClose cashClose;
    cashClose.success = false;
    cashClose.responseCode = -1;
    PaymentInput input{1.5, -0.25, 2, std::vector<AvailableCoin>{counted(7, 1)}};
    // "b" stands before "a" so that the comparison fails if reading or writing sorts the inputs.
    // The second input is empty, which tests absent fields inside a nested record.
    cashClose.paymentInput = {{"b", input}, {"a", PaymentInput{}}};
    cashClose.ordersDetails = OrdersDetails{3, 1e21};
    cashClose.paymentsAmount = 1e-7;
    cashClose.payLaterAmount = 0.0;
    cashClose.openingNotes = "";
    cashClose.defaultCashDetails =
        DefaultCashDetails{"Cash", 1.0, 2.0, 3.0, std::vector<Json>{Json(1), Json("x")}, 4};
    cashClose.otherPaymentMethods =
        std::vector<OtherPaymentMethod>{{"Bank", 20.0, 1, 5, "bank"}, {}};
    cashClose.isManager = true;
    cashClose.amountAuthorizedDiff = 0.5;
    return cashClose;
}

TEST(CashRecords, WrittenRecordsReadBackEqual) {
    // The empty record matters as much as the full one: the nulls written for its absent fields
    // must read back as absent, not as zero or empty text.
    for (const CashOpen& record : {fullCashOpen(), CashOpen{}}) {
        const std::string text = dumpJson(record.toJson());
        EXPECT_EQ(CashOpen::fromJson(Json::parse(text)), record) << text;
    }
    for (const CashClose& record : {fullCashClose(), CashClose{}}) {
        const std::string text = dumpJson(record.toJson());
        EXPECT_EQ(CashClose::fromJson(Json::parse(text)), record) << text;
    }
}

}  // namespace
}  // namespace pos
