/*
 * Feeds literal JSON to the readers of the login, session and splash records and checks both the
 * values that come out and the way bad input fails. A failure is compared by the path its
 * RecordError carries, such as users[1].name, which keyOfFailure turns into a plain string. The
 * login tests share one full shop reply as text and parse it afresh, so deleting or nulling a key
 * in one pass cannot affect another.
 */
#include <gtest/gtest.h>

#include <string>

#include "models/common/base_model.h"
#include "models/json_fields.h"
#include "models/loginModel/login_response.h"
#include "models/loginModel/session.h"
#include "models/splash/splash_response.h"

namespace pos {
namespace {

// Returns the key path of the RecordError that read() throws. When nothing is thrown it returns a
// sentence that matches none of the expected keys, so the caller's comparison fails with a
// readable text. Other exception types pass through and fail the test.
std::string keyOfFailure(const auto& read) {
    try {
        read();
    } catch (const RecordError& error) {
        return error.key();
    }
    return "(read without error)";
}

const char* const kShopData = R"({"message":"ok","success":true,"responseCode":200,)"
                              R"("user_id":7,"agent_id":3,"agentProfileImage":"http://img/3.png",)"
                              R"("agent_name":"Anna","agent_email":"anna@shop.test",)"
                              R"("agent_lang":"en_US","agent_timezone":"Europe/Berlin",)"
                              R"("pos_config":[{"status":"opened","id":1,"name":"Main till",)"
                              R"("display_button_new":false,"display_button_resume":true,)"
                              R"("display_button_close":true,"currency":[{"id":2,"symbol":"€",)"
                              R"("position":"after","decimal_places":2}]}]})";

TEST(SessionRecords, ShopDataReadsTheAgentAndItsShops) {
    const auto reply = LoginResponse::fromJson(Json::parse(kShopData));
    EXPECT_TRUE(reply.succeeded());
    EXPECT_EQ(reply.userId, 7);
    EXPECT_EQ(reply.agentProfileImage, "http://img/3.png");
    // ASSERT stops the test here, because the lines below dereference the list and take its first
    // shop.
    ASSERT_TRUE(reply.posConfig);
    ASSERT_EQ(reply.posConfig->size(), 1u);
    const POSConfig& shop = reply.posConfig->front();
    EXPECT_EQ(shop.id, 1);
    EXPECT_FALSE(shop.displayButtonNew);
    EXPECT_TRUE(shop.displayButtonResume);
    ASSERT_EQ(shop.currency.size(), 1u);
    EXPECT_EQ(shop.currency[0].symbol, "€");
    EXPECT_EQ(shop.currency[0].position, "after");
}

TEST(SessionRecords, AShopWithoutARequiredKeyFailsTheWholeReply) {
    for (const char* key :
         {"display_button_new", "display_button_resume", "display_button_close", "currency"}) {
        // Parsed again on each pass, so exactly one key is missing at a time.
        auto reply = Json::parse(kShopData);
        reply["pos_config"][0].erase(key);
        EXPECT_EQ(keyOfFailure([&] { LoginResponse::fromJson(reply); }),
                  std::string("pos_config[0].") + key);
        // Indexing the erased key puts it back, now holding null. A required key that is null must
        // fail with the same path as one that is absent.
        reply["pos_config"][0][key] = nullptr;
        EXPECT_EQ(keyOfFailure([&] { LoginResponse::fromJson(reply); }),
                  std::string("pos_config[0].") + key);
    }
}

TEST(SessionRecords, ReplyHeads) {
    const struct {
        const char* json;
        bool succeeded;
        // A fractional code is cut toward zero: 200.7 reads as 200 and -200.7 as -200, not -201.
        // Null and a missing key both read as absent.
        std::optional<std::int64_t> responseCode;
    } cases[] = {
        {R"({"responseCode": 200.7})", false, 200},
        {R"({"responseCode": -200.7, "success": false})", false, -200},
        {R"({"success": true, "responseCode": null})", true, std::nullopt},
        {R"({"message": "Wrong password"})", false, std::nullopt},
        {R"({})", false, std::nullopt},
    };
    for (const auto& [json, succeeded, responseCode] : cases) {
        const auto head = BaseModel::fromJson(Json::parse(json));
        EXPECT_EQ(head.succeeded(), succeeded) << json;
        EXPECT_EQ(head.responseCode, responseCode) << json;
    }
}

TEST(SessionRecords, WrongTypesFailNamingTheKey) {
    // All cases are read as a Session, which therefore also checks the reply head. Nested objects
    // add a dot to the path and lists a zero-based index. 1e30 is a number but lies beyond the
    // 64-bit range of about 9.2e18, so it must fail instead of overflowing.
    const struct {
        const char* json;
        const char* key;
    } cases[] = {
        {R"({"message": 5})", "message"},
        {R"({"success": "true"})", "success"},
        {R"({"success": 1})", "success"},
        {R"({"responseCode": "200"})", "responseCode"},
        {R"({"responseCode": 1e30})", "responseCode"},
        {R"({"session_id": 12, "config": {"to_invoice": "no"}})", "config.to_invoice"},
        {R"({"users": [{"id": 1}, {"id": 2, "name": false}]})", "users[1].name"},
        {R"({"users": {"id": 1}})", "users"},
        {R"({"users": [3]})", "users[0]"},
    };
    for (const auto& [json, key] : cases) {
        EXPECT_EQ(keyOfFailure([&] { Session::fromJson(Json::parse(json)); }), key) << json;
    }
    // A top-level array has no keys to name, so only the exception type is checked.
    EXPECT_THROW(Session::fromJson(Json::parse("[]")), RecordError);
}

TEST(SessionRecords, SplashDataKeepsAbsentListsAbsentAndAnyValuesAsReceived) {
    const auto splash = SplashResponse::fromJson(Json::parse(
        R"({"success": true, "userst": [{"id": 4, "pos_security_pin": 1234}], "order_prefix": "kvel"})"));
    // An absent list stays distinct from an empty one.
    EXPECT_EQ(splash.countries, std::nullopt);
    ASSERT_TRUE(splash.userst);
    // The PIN arrived as a number and must stay one, not become the text "1234".
    EXPECT_EQ(splash.userst->at(0).posSecurityPin, Json(1234));

    const auto countries = SplashResponse::fromJson(Json::parse(
        R"({"countries": [{"id": 1, "name": "Belgium", "vat_label": false},
                          {"id": 2, "name": "Spain", "vat_label": "NIF"},
                          {"id": 3, "name": "Chile"}]})"));
    ASSERT_TRUE(countries.countries);
    const auto& list = *countries.countries;
    EXPECT_EQ(list[0].vatLabel, Json(false));
    // Comparing the dumped text pins the key order as well as the values; for the third country
    // below it also shows that an absent vat_label is written as null.
    EXPECT_EQ(dumpJson(list[0].toJson()), R"({"id":1,"name":"Belgium","vat_label":false})");
    EXPECT_EQ(list[1].vatLabel, Json("NIF"));
    EXPECT_EQ(dumpJson(list[2].toJson()), R"({"id":3,"name":"Chile","vat_label":null})");
}

}  // namespace
}  // namespace pos
