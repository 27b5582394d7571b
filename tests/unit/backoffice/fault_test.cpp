/*
 * Checks the back office's switchable faults and its record of requests, which other tests can use
 * to act out a failing server and see what was sent. A fault is a text naming an endpoint, then a
 * colon and comma-separated settings; it is set on the running process or given at its start, and
 * strikes matching requests until it is cleared or its count is used up. Each case starts its own
 * process, so faults and records never carry over.
 */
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
    // Each entry pairs a fault with what the client sees. A drop gives a transport error and no
    // status, while empty and malformed arrive with status 200 and only the body is wrong. The
    // star matches the endpoint by wildcard, and delay combines with status.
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
        // The healthy call after each fault proves that clearing works, so the next entry starts
        // from a clean state.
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
    // Returns just the status of one page of 20; with 60 products the offsets 0, 20 and 40 are the
    // full set.
    auto page = [&](int offset) {
        return apiCall(backoffice, "GET",
                       "products?config_id=1&offset=" + std::to_string(offset) + "&limit=20")
            .status;
    };
    EXPECT_EQ(page(0), 200u);
    // The requests for offsets 0 and 40 do not use up the count. The two for offset 20 do, so its
    // third request succeeds.
    EXPECT_EQ(page(20), 500u);
    EXPECT_EQ(page(40), 200u);
    EXPECT_EQ(page(20), 500u);
    EXPECT_EQ(page(20), 200u) << "used up after two failures";
}

// Faults aimed at the order sync: a lost answer after the order was kept, a refusal, one order
// only, a share of the requests.
TEST(BackofficeFaults, OrderSyncFaultsStrikeTheOrdersTheyName) {
    BackofficeProcess backoffice;
    // The id also goes into the name. The closing marks of the raw strings are split around it, so
    // the id must not need JSON escaping.
    const auto order = [](const std::string& id) {
        return R"({"config_id":"1","session_id":1,"orders":[{"id":")" + id + R"(","name":"kvel )" +
               id + R"(","amount_total":"1.0","amount_paid":1.0}]})";
    };
    const auto send = [&](const std::string& id) {
        return apiCall(backoffice, "POST", "sync/orders", order(id));
    };

    // drop-after: no answer, but the order is kept; its re-send finds it there.
    backoffice.setFault("orderSync:drop-after,times=1");
    EXPECT_TRUE(send("A").error.has_value());
    // The count of one is spent, so this answer gets through, and it reports the order as a
    // duplicate: the first send was stored although its reply was lost.
    EXPECT_EQ(send("A").json()["message"], "0 orders received, 1 already received before");

    // refuse: answered, success false, nothing kept.
    backoffice.setFault("orderSync:refuse,times=1");
    const auto refused = send("B");
    EXPECT_EQ(refused.status, 200u);
    EXPECT_EQ(refused.json()["success"], false);
    // Counted as new and not as received before, so the refused send stored nothing.
    EXPECT_EQ(send("B").json()["message"], "1 order received");

    // id: that order is struck, every time; the others pass.
    backoffice.setFault("orderSync:status=503,id=C");
    // No count is given, so C is struck again after D has passed.
    EXPECT_EQ(send("C").status, 503u);
    EXPECT_EQ(send("D").json()["success"], true);
    EXPECT_EQ(send("C").status, 503u);
    backoffice.clearFaults();

    // rate: a share of the matching requests, not all and not none.
    backoffice.setFault("orderSync:status=503,rate=50");
    int struck = 0;
    for (int i = 0; i < 40; ++i) {
        // Each order has its own id, R0 to R39, so none is a repeat. The comparison adds 1 for
        // each 503.
        struck += send("R" + std::to_string(i)).status == 503u;
    }
    // About 20 of 40 are expected. The limits accept 6 to 34, wide enough that chance alone will
    // hardly ever fail the test.
    EXPECT_GT(struck, 5);
    EXPECT_LT(struck, 35);
}

TEST(BackofficeFaults, ABadFaultIsRefused) {
    BackofficeProcess backoffice;
    // Covers a missing action, an unknown endpoint, statuses that are no number or out of range,
    // two actions that exclude each other, a filter without an action, and values outside their
    // range: a rate must lie within 1 to 100.
    for (const char* bad :
         {"getUOM", "nowhere:drop", "getUOM:status=abc", "getUOM:status=42", "getUOM:drop,empty",
          "getUOM:offset=3", "getUOM:times=0", "orderSync:refuse,drop-after",
          "orderSync:refuse,id=", "orderSync:refuse,rate=0", "orderSync:refuse,rate=101"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(backoffice.setFault(bad), std::runtime_error);
    }
    // A refused fault must not be half applied: the endpoint most of them name still answers
    // normally.
    EXPECT_EQ(apiCall(backoffice, "GET", "product/uom?config_id=1").status, 200u);
}

TEST(BackofficeRecording, EveryRequestIsRecordedAsSent) {
    BackofficeProcess backoffice;
    // Holds a non-ASCII letter and keys in no sorted order, so the comparison below fails if the
    // recorder parses and rewrites the body instead of keeping its bytes.
    const std::string body = R"({"zip":"","city":"","barcode":"","vat":"","phone":"1",)"
                             R"("street":"","country_id":0,"name":"Zoë","email":"z@x"})";
    apiCall(backoffice, "GET", "categories?config_id=1&offset=20&limit=20");
    apiCall(backoffice, "POST", "customer/create", body);
    apiCall(backoffice, "GET", "splashdata", "", "", "Basic bad");
    backoffice.setFault("getUOM:drop");  // control calls are not recorded

    const auto requests = backoffice.requests();
    // Three calls were sent before the control call, and the rejected one counts among them.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/tessaro/pos/categories");
    const std::vector<std::pair<std::string, std::string>> query = {
        {"config_id", "1"}, {"offset", "20"}, {"limit", "20"}};
    // A list of pairs and not a map, so the order of the parameters is compared too.
    EXPECT_EQ(requests[0].query, query);
    // Header names are looked up without regard to case: they are asked for here as
    // "authorization" and "LOGIN" but were sent as "Authorization" and "Login".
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
