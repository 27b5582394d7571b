#include <gtest/gtest.h>

#include <functional>

#include "http_call.h"

namespace pos::test {
namespace {

TEST(BackofficeFaults, EachKindOfFaultIsAppliedAndCleared) {
    BackofficeProcess backoffice;
    struct Case {
        const char* fault;
        std::function<void(const HttpResult&)> check;
    };
    const Case cases[] = {
        {"getUOM:status=503", [](const HttpResult& r) { EXPECT_EQ(r.status, 503u); }},
        {"getUOM:drop", [](const HttpResult& r) { EXPECT_TRUE(r.error.has_value()); }},
        {"getUOM:empty",
         [](const HttpResult& r) {
             EXPECT_EQ(r.status, 200u);
             EXPECT_TRUE(r.body.empty());
         }},
        {"getUOM:malformed",
         [](const HttpResult& r) {
             EXPECT_EQ(r.status, 200u);
             EXPECT_FALSE(nlohmann::json::accept(r.body));
         }},
        // A delayed reply is still the real one.
        {"getUOM:delay=50", [](const HttpResult& r) { EXPECT_EQ(r.json()["success"], true); }},
        {"*:delay=20,status=500", [](const HttpResult& r) { EXPECT_EQ(r.status, 500u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        backoffice.setFault(c.fault);
        c.check(apiCall(backoffice, "GET", "product/uom?config_id=1"));
        backoffice.clearFaults();
        const auto healthy = apiCall(backoffice, "GET", "product/uom?config_id=1");
        EXPECT_EQ(healthy.status, 200u);
        EXPECT_EQ(healthy.json()["success"], true);
    }
    // A fault on one endpoint leaves the others alone.
    backoffice.setFault("getUOM:status=500");
    EXPECT_EQ(apiCall(backoffice, "GET", "payment/method?config_id=1").status, 200u);
}

TEST(BackofficeFaults, AFailingPageFailsOnlyAtItsOffsetAndOnlySoOften) {
    BackofficeProcess backoffice(
        {"--products", "60", "--fault", "getProducts:status=500,offset=20,times=2"});
    auto page = [&](int offset) {
        return apiCall(backoffice, "GET",
                       "products?config_id=1&offset=" + std::to_string(offset) + "&limit=20")
            .status;
    };
    EXPECT_EQ(page(0), 200u);
    EXPECT_EQ(page(20), 500u);
    EXPECT_EQ(page(40), 200u);
    EXPECT_EQ(page(20), 500u);
    EXPECT_EQ(page(20), 200u) << "used up after two failures";
}

TEST(BackofficeFaults, ABadFaultIsRefused) {
    BackofficeProcess backoffice;
    for (const char* bad : {"getUOM", "nowhere:drop", "getUOM:status=abc", "getUOM:status=42",
                            "getUOM:drop,empty", "getUOM:offset=3", "getUOM:times=0"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(backoffice.setFault(bad), std::runtime_error);
    }
    EXPECT_EQ(apiCall(backoffice, "GET", "product/uom?config_id=1").status, 200u);
}

TEST(BackofficeRecording, EveryRequestIsRecordedAsSent) {
    BackofficeProcess backoffice;
    const std::string body = R"({"zip":"","city":"","barcode":"","vat":"","phone":"1",)"
                             R"("street":"","country_id":0,"name":"Zoë","email":"z@x"})";
    apiCall(backoffice, "GET", "categories?config_id=1&offset=20&limit=20");
    apiCall(backoffice, "POST", "customer/create", body);
    apiCall(backoffice, "GET", "splashdata", "", "", "Basic bad");
    backoffice.setFault("getUOM:drop");  // control calls are not recorded

    const auto requests = backoffice.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/tessaro/pos/categories");
    const std::vector<std::pair<std::string, std::string>> query = {
        {"config_id", "1"}, {"offset", "20"}, {"limit", "20"}};
    EXPECT_EQ(requests[0].query, query);
    EXPECT_EQ(requests[0].header("authorization"), BackofficeProcess::kApiCredential);
    EXPECT_EQ(requests[0].header("LOGIN"), BackofficeProcess::loginKey());
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(requests[0].body, "");

    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].body, body);
    EXPECT_EQ(requests[1].header("Content-Type"), "text/plain");

    EXPECT_EQ(requests[2].header("Authorization"), "Basic bad") << "refused calls are recorded too";
    EXPECT_EQ(requests[2].header("Login"), "");
}

}  // namespace
}  // namespace pos::test
