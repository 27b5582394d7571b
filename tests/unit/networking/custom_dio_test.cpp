/*
 * Checks the client that CustomDio builds, against a loopback server inside the test: the headers
 * it sends, which replies it accepts, and what it writes to the log. Most tests go through fetch,
 * which builds a client and returns the raw JSON object, while the record test calls a typed
 * operation to reach the reading step as well. The time-out tests hold the reply back and advance
 * a fake clock. Two tests at the end need no server and cover how base addresses, queries and path
 * pieces are joined.
 */
#include "networking/custom_dio.h"

#include <gtest/gtest.h>

#include <strings.h>

#include "async/fake_clock.h"
#include "async/sync_wait.h"
#include "log_capture.h"
#include "loopback_server.h"
#include "networking/api_client_impl.h"
#include "networking/api_error.h"

namespace pos {
namespace {

using namespace std::chrono_literals;

constexpr const char* kCredential = "Basic YXBpdXNlcjpzM2NyZXQtYXBpLWtleQ==";

// Header names are compared without regard to case, as HTTP requires. A missing header gives
// "<absent>", which keeps it apart from one that was sent empty. With duplicates the first one
// wins.
std::string headerValue(const HttpHeaders& headers, const std::string& name) {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            return value;
        }
    }
    return "<absent>";
}

struct CustomDioTest : ::testing::Test {
    FakeClock clock;
    HttpTransport transport{clock, {10s, 30s}};
    test::LoopbackServer server;
    std::string storedKey;

    CustomDio dio() {
        Settings settings;
        settings.serverBaseUrl = server.url("");
        settings.apiCredential = kCredential;
        auto source = [this]() -> Task<std::string> { co_return storedKey; };
        return CustomDio(settings, source, transport);
    }

    // Builds a new client on each call, so the login key stored at that moment is the one used.
    // The cast is unchecked and relies on getClient() returning an APIClientImpl.
    Json fetch(ApiCall call) {
        auto client = syncWait(dio().getClient());
        return syncWait(static_cast<APIClientImpl&>(*client).fetchJson(std::move(call)));
    }
};

TEST_F(CustomDioTest, EveryRequestCarriesTheStandingHeadersWithTheLoginKeyOfThatMoment) {
    fetch({"GET", "/tessaro/pos/splashdata"});
    // Changed between the two fetches while the transport stays the same, so the second request
    // must pick up the new key.
    storedKey = "eyJsb2dpbiI6ImFubiIsInB3ZCI6InNlY3JldCJ9";
    fetch({"POST", "/tessaro/pos/login", {}, "", "application/x-www-form-urlencoded"});

    ASSERT_EQ(server.received.size(), 2u);
    const auto& before = server.received[0].headers;
    EXPECT_EQ(headerValue(before, "Authorization"), kCredential);
    EXPECT_EQ(headerValue(before, "Accept"), "application/json");
    EXPECT_EQ(headerValue(before, "Content-Type"), "text/plain");
    EXPECT_EQ(headerValue(before, "Login"), "");  // before any login: sent, empty
    const auto& after = server.received[1].headers;
    EXPECT_EQ(headerValue(after, "Login"), storedKey);
    EXPECT_EQ(headerValue(after, "Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(CustomDioTest, OnlyA2xxJsonObjectIsAUsableReply) {
    struct Case {
        HttpReply reply;
        ApiError::Kind kind;
    };
    // The status is judged before the body: a 500 with a well-formed object and a 404 with no body
    // both fail as Status. An array and a string are valid JSON but still count as NotJsonObject,
    // just like text that breaks off.
    const Case cases[] = {
        {{500, {}, R"({"success":true})"}, ApiError::Kind::Status},
        {{404, {}, ""}, ApiError::Kind::Status},
        {{199, {}, "{}"}, ApiError::Kind::Status},
        {{200, {}, ""}, ApiError::Kind::EmptyBody},
        {{200, {}, "[1,2]"}, ApiError::Kind::NotJsonObject},
        {{200, {}, "\"text\""}, ApiError::Kind::NotJsonObject},
        {{200, {}, "{\"success\":"}, ApiError::Kind::NotJsonObject},
    };
    for (const auto& c : cases) {
        server.reply = c.reply;
        try {
            fetch({"GET", "/tessaro/pos/dashboard"});
            ADD_FAILURE() << c.reply.status << " " << c.reply.body << " was accepted";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.reply.status << " " << c.reply.body;
        }
    }
    // 299 is the last status accepted, as 199 above is the last one refused below the range. A
    // success flag of false is no error at this level; the object is handed on as it is.
    server.reply = {299, {}, R"({"success":false})"};
    EXPECT_EQ(fetch({"GET", "/tessaro/pos/dashboard"}), Json::parse(R"({"success":false})"));
}

TEST_F(CustomDioTest, AReplyThatDoesNotReadAsTheRecordFailsTheOperation) {
    // A shop without its button flags and currency.
    server.reply = {200, {}, R"({"success":true,"pos_config":[{"id":1,"name":"Main"}]})"};
    // Calls the typed operation, since fetch would accept this reply: it is a well-formed object
    // and fails only when read as a LoginResponse.
    auto client = syncWait(dio().getClient());
    try {
        syncWait(client->shopData());
        FAIL() << "accepted";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.kind(), ApiError::Kind::BadRecord);
    }
}

TEST_F(CustomDioTest, ASilentServerFailsTheOperationOnTheOverallTimeOut) {
    server.holdRequests = true;
    auto client = syncWait(dio().getClient());
    Task<Json> reply = static_cast<APIClientImpl&>(*client).fetchJson({"GET", "/x"});
    // Waits until the server has the request, so the connection stands and the overall time-out is
    // what ends the call. TRUE lets the loop sleep until an event arrives.
    while (server.received.empty()) {
        g_main_context_iteration(nullptr, TRUE);
    }
    clock.advance(30s);
    try {
        syncWait(std::move(reply));
        ADD_FAILURE() << "no time-out";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Timeout);
    }
}

TEST_F(CustomDioTest, TheDebugLogOfAnExchangeHoldsNoSecret) {
    storedKey = "eyJsb2dpbiI6ImFubiIsInB3ZCI6InNlY3JldCJ9";
    // The reply repeats the login key in a header and holds a PIN in its body, so the log of
    // replies is tested as well as that of requests.
    server.reply = {200,
                    {{"Login", storedKey}},
                    R"({"success":true,"users":[{"id":3,"pos_security_pin":"4321"}]})"};
    // Starts capturing before the first exchange. A success, a 500 and a time-out follow, so the
    // log covers replies as well as a failure without one.
    test::LogCapture log;
    fetch({"GET", "/tessaro/pos/session", {{"config_id", "1"}}});
    server.reply = {500, {}, "{}"};
    EXPECT_THROW(fetch({"GET", "/tessaro/pos/session"}), ApiError);
    server.holdRequests = true;
    auto client = syncWait(dio().getClient());
    Task<Json> lost = static_cast<APIClientImpl&>(*client).fetchJson({"GET", "/x"});
    // Two requests were already received by the fetches above; the third is the one being held.
    while (server.received.size() < 3) {
        g_main_context_iteration(nullptr, TRUE);
    }
    clock.advance(30s);
    EXPECT_THROW(syncWait(std::move(lost)), HttpError);

    const std::string& text = log.text();
    // These four searches prove that the exchanges were logged at all. Without them the searches
    // for secrets below would also pass on an empty log.
    EXPECT_NE(text.find("*** Request ***"), std::string::npos) << text;
    EXPECT_NE(text.find("/tessaro/pos/session?config_id=1"), std::string::npos) << text;
    EXPECT_NE(text.find("statusCode: 500"), std::string::npos) << text;
    EXPECT_NE(text.find("*** Request failed ***"), std::string::npos) << text;
    EXPECT_EQ(text.find(kCredential), std::string::npos) << text;
    // Looks for the credential without its scheme and padding too, so a log that splits or
    // reformats the header is still caught.
    EXPECT_EQ(text.find("YXBpdXNlcjpzM2NyZXQtYXBpLWtleQ"), std::string::npos) << text;
    EXPECT_EQ(text.find(storedKey), std::string::npos) << text;
    EXPECT_EQ(text.find("4321"), std::string::npos) << text;
}

TEST(CombineBaseUrlsTest, TheOperationsBaseWinsUnlessBlank) {
    struct Case {
        std::string clientBase;
        std::optional<std::string> operationBase;
        std::string combined;
    };
    const Case cases[] = {
        {"", std::nullopt, ""},
        {"", "  \t", ""},
        {"http://own:1", "", "http://own:1"},
        {"http://own:1", "http://server:8765", "http://server:8765"},
        {"", "http://server:8765/base", "http://server:8765/base"},
        {"http://own:1/api/", "v2", "http://own:1/api/v2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(APIClientImpl::_combineBaseUrls(c.clientBase, c.operationBase), c.combined)
            << c.clientBase << " + " << c.operationBase.value_or("<absent>");
    }
}

TEST(ApiCallTest, BuildsTheUrlWithEscapedQueryAndPathPieces) {
    ApiCall call{
        "GET", "/tessaro/pos/products", {{"config_id", "1"}, {"offset", "20"}, {"limit", "20"}}};
    // The slash that ends the base and the one that starts the path become a single slash; a base
    // with a path of its own keeps it.
    EXPECT_EQ(call.url("http://h:1/"),
              "http://h:1/tessaro/pos/products?config_id=1&offset=20&limit=20");
    EXPECT_EQ(call.url("http://h:1/base"),
              "http://h:1/base/tessaro/pos/products?config_id=1&offset=20&limit=20");

    ApiCall odd{"GET", "/x", {{"q", "a b&c=d"}}};
    // The space, & and = inside the value are escaped, so it cannot break up into further
    // parameters.
    EXPECT_EQ(odd.url("http://h"), "http://h/x?q=a%20b%26c%3Dd");
    EXPECT_EQ(ApiCall::pathPiece("12"), "12");
    // Dots are escaped along with the slash, so a piece stays one path segment and cannot climb to
    // another path.
    EXPECT_EQ(ApiCall::pathPiece("../login"), "%2E%2E%2Flogin");
}

}  // namespace
}  // namespace pos
