/*
 * Runs the API client against a real back office process and checks both sides of each exchange:
 * the request the process recorded and the record read from its reply. A table pairs each
 * operation with a coroutine that calls it and checks the reply, and one loop then compares
 * method, path, query, body and headers with the latest recorded request. The tests share the
 * process, so injected faults are cleared after each of them. Time-outs run on a fake clock that
 * moves only when a test advances it.
 */
#include "networking/api_client.h"

#include <gtest/gtest.h>

#include <functional>

#include "async/fake_clock.h"
#include "async/sync_wait.h"
#include "networking/api_error.h"
#include "networking/custom_dio.h"
#include "support/backoffice_process.h"

namespace pos {
namespace {

using namespace std::chrono_literals;
using Query = std::vector<std::pair<std::string, std::string>>;

// The process is static and serves the whole suite, while clock, transport and login key are new
// for each test. The clock is declared before the transport because members are built in that
// order and the transport's constructor takes it.
struct ApiClientTest : ::testing::Test {
    static inline std::unique_ptr<test::BackofficeProcess> backoffice;

    static void SetUpTestSuite() {
        // The seeded counts decide the page sizes expected below: with 45 products, a page of 20
        // from offset 40 holds the last 5.
        backoffice = std::make_unique<test::BackofficeProcess>(
            std::vector<std::string>{"--products", "45", "--customers", "30"});
    }
    static void TearDownTestSuite() { backoffice.reset(); }
    // Faults live in the shared process and would otherwise reach the next test.
    void TearDown() override { backoffice->clearFaults(); }

    FakeClock clock;
    HttpTransport transport{clock, {10s, 30s}};
    std::string loginKey = test::BackofficeProcess::loginKey();

    std::shared_ptr<APIClient> client() {
        Settings settings;
        settings.serverBaseUrl = backoffice->url();
        settings.apiCredential = test::BackofficeProcess::kApiCredential;
        // Reads the member when the task runs, not when the client is built, so a test can set
        // loginKey first.
        auto source = [this]() -> Task<std::string> { co_return loginKey; };
        // The CustomDio is a temporary that ends with this statement; the returned client is used
        // without it.
        return syncWait(CustomDio(settings, source, transport).getClient());
    }

    // Needs at least one recorded request, and is meaningful only once the operation under test
    // has finished.
    test::RecordedRequest lastRequest() { return backoffice->requests().back(); }
};

// Each operation as the back office receives it, and its reply read into the record.
struct Endpoint {
    // Shown by SCOPED_TRACE, so a failed expectation inside the loop tells which operation it
    // belongs to.
    const char* name;
    // Performs the operation and checks its reply; the request itself is checked afterwards by the
    // loop.
    std::function<Task<void>(APIClient&)> call;
    const char* method;
    const char* path;
    // Compared as an ordered list, so the order of the parameters matters as well as their values.
    Query query;
    const char* contentType;
    std::string body;
};

// Sent as ready-made text and compared with the recorded body character by character, so the
// client must not reformat it.
const std::string kCustomerForm =
    R"({"zip":"D02","city":"Dublin","barcode":"","vat":"","phone":"555 0101","street":"1 Quay",)"
    R"("country_id":4,"name":"Ann Test","email":"ann@example.test"})";
const std::string kOpeningCount = R"({"coins":{"7":3,"9":1},"openingcash":50.0,"notes":""})";
// Here coins is false, where the opening count has an object.
const std::string kClosingCount = R"({"coins":false,"amount":0.0})";
const std::string kOrder =
    R"({"config_id":"1","session_id":3,"orders":[{"id":"T-1","name":"Order T-1",)"
    R"("amount_total":"12.5","payment_ids":[{"amount":12.5,"payment_id":1}]}]})";

// The check functions use EXPECT and not ASSERT, since ASSERT returns with a plain return
// statement, which a coroutine may not contain. Calling value() on an absent list throws, which
// ends the check instead of reading a list that is not there.
Task<void> checkSplash(APIClient& api) {
    SplashResponse reply = co_await api.splashData();
    EXPECT_TRUE(reply.success.value_or(false));
    EXPECT_FALSE(reply.countries.value().empty());
}
Task<void> checkLogin(APIClient& api) {
    BaseModel reply = co_await api.loginPage();
    EXPECT_TRUE(reply.success.value_or(false)) << reply.message.value_or("");
}
Task<void> checkShops(APIClient& api) {
    LoginResponse reply = co_await api.shopData();
    EXPECT_EQ(reply.posConfig.value().at(0).id, 1);
}
Task<void> checkSession(APIClient& api) {
    Session reply = co_await api.shopSession("1");
    EXPECT_TRUE(reply.sessionId.has_value());
    EXPECT_FALSE(reply.users.value().empty());
}
Task<void> checkCategories(APIClient& api) {
    // Only the configuration and the offset are passed. The limit of 20 in the expected query is
    // added by the client.
    CategoryResponse reply = co_await api.getCategories("1", "20");
    EXPECT_EQ(reply.posCategories.value().size(), 5u);  // 25 seeded, the second page
}
Task<void> checkPriceLists(APIClient& api) {
    PriceListResponse reply = co_await api.getPriceListData("1");
    EXPECT_EQ(reply.pricelists.value().size(), 3u);
}
Task<void> checkPayments(APIClient& api) {
    PaymentResponse reply = co_await api.payments("1");
    EXPECT_FALSE(reply.payments.value().empty());
}
Task<void> checkProducts(APIClient& api) {
    ProductResponse reply = co_await api.getProducts("1", "40");
    // Offset 40 of 45 products leaves 5 on this page, while productCount below is the total and
    // not the size of the page.
    EXPECT_EQ(reply.products.value().size(), 5u);
    EXPECT_EQ(reply.productCount, 45);
}
Task<void> checkUnits(APIClient& api) {
    UOMResponse reply = co_await api.getUOM("1");
    EXPECT_FALSE(reply.uom.value().empty());
}
Task<void> checkCustomers(APIClient& api) {
    CustomerResponse reply = co_await api.getCustomers("1", "0");
    // The first page is full at 20 customers, though 30 exist in total.
    EXPECT_EQ(reply.customers.value().size(), 20u);
    EXPECT_EQ(reply.customerCount, 30);
}
Task<void> checkCreateCustomer(APIClient& api) {
    AddCustomerResponse reply = co_await api.createCustomer(kCustomerForm);
    EXPECT_TRUE(reply.success.value_or(false)) << reply.message.value_or("");
    EXPECT_TRUE(reply.partnerId.has_value());
}
Task<void> checkEditCustomer(APIClient& api) {
    // The id travels in the path, as /customer/update/10, and comes back as the partnerId.
    AddCustomerResponse reply = co_await api.editCustomer("10", kCustomerForm);
    EXPECT_TRUE(reply.success.value_or(false)) << reply.message.value_or("");
    EXPECT_EQ(reply.partnerId, 10);
}
Task<void> checkCashOpen(APIClient& api) {
    CashOpen reply = co_await api.getCashOpen("1");
    EXPECT_TRUE(reply.success.value_or(false));
    EXPECT_FALSE(reply.availableCoins.value().empty());
}
Task<void> checkSetCashOpen(APIClient& api) {
    BaseModel reply = co_await api.setCashOpen("1", kOpeningCount);
    EXPECT_TRUE(reply.success.value_or(false)) << reply.message.value_or("");
}
Task<void> checkOrderSync(APIClient& api) {
    // The reply to an order sync is read as a LoginResponse, of which only the success flag and
    // message matter here.
    LoginResponse reply = co_await api.orderSync(kOrder);
    EXPECT_TRUE(reply.success.value_or(false)) << reply.message.value_or("");
}
Task<void> checkCashClose(APIClient& api) {
    CashClose reply = co_await api.getCashClose("1");
    EXPECT_TRUE(reply.success.value_or(false)) << reply.message.value_or("");
    EXPECT_TRUE(reply.defaultCashDetails.has_value());
}
Task<void> checkSetCashClose(APIClient& api) {
    BaseModel reply = co_await api.setCashClose("1", kClosingCount);
    EXPECT_TRUE(reply.success.value_or(false)) << reply.message.value_or("");
}

TEST_F(ApiClientTest, EveryEndpointSendsItsRequestAndReadsItsReply) {
    // Used also by the cash operations and the customer update, which carry their id in the path
    // instead of the query.
    const Query none;
    // In the order of a till's day, so that each step finds the state it needs.
    const Endpoint endpoints[] = {
        {"splashData", checkSplash, "GET", "/tessaro/pos/splashdata", none, "text/plain", ""},
        {"loginPage", checkLogin, "POST", "/tessaro/pos/login", none,
         "application/x-www-form-urlencoded", ""},
        {"shopData", checkShops, "GET", "/tessaro/pos/dashboard", none, "text/plain", ""},
        {"shopSession",
         checkSession,
         "GET",
         "/tessaro/pos/session",
         {{"config_id", "1"}},
         "text/plain",
         ""},
        {"getCategories",
         checkCategories,
         "GET",
         "/tessaro/pos/categories",
         {{"config_id", "1"}, {"offset", "20"}, {"limit", "20"}},
         "text/plain",
         ""},
        {"getPriceListData",
         checkPriceLists,
         "GET",
         "/tessaro/pos/pricelists",
         {{"config_id", "1"}},
         "text/plain",
         ""},
        {"payments",
         checkPayments,
         "GET",
         "/tessaro/pos/payment/method",
         {{"config_id", "1"}},
         "text/plain",
         ""},
        {"getProducts",
         checkProducts,
         "GET",
         "/tessaro/pos/products",
         {{"config_id", "1"}, {"offset", "40"}, {"limit", "20"}},
         "text/plain",
         ""},
        {"getUOM",
         checkUnits,
         "GET",
         "/tessaro/pos/product/uom",
         {{"config_id", "1"}},
         "text/plain",
         ""},
        {"getCustomers",
         checkCustomers,
         "GET",
         "/tessaro/pos/customers",
         {{"config_id", "1"}, {"offset", "0"}, {"limit", "20"}},
         "text/plain",
         ""},
        {"createCustomer", checkCreateCustomer, "POST", "/tessaro/pos/customer/create", none,
         "text/plain", kCustomerForm},
        {"editCustomer", checkEditCustomer, "PUT", "/tessaro/pos/customer/update/10", none,
         "text/plain", kCustomerForm},
        {"getCashOpen", checkCashOpen, "GET", "/tessaro/pos/1/cashOpen", none, "text/plain", ""},
        {"setCashOpen", checkSetCashOpen, "POST", "/tessaro/pos/1/cashOpen", none, "text/plain",
         kOpeningCount},
        {"orderSync", checkOrderSync, "POST", "/tessaro/pos/sync/orders", none, "text/plain",
         kOrder},
        {"getCashClose", checkCashClose, "GET", "/tessaro/pos/1/cashClose", none, "text/plain", ""},
        {"setCashClose", checkSetCashClose, "POST", "/tessaro/pos/1/cashClose", none, "text/plain",
         kClosingCount},
    };
    for (const auto& endpoint : endpoints) {
        SCOPED_TRACE(endpoint.name);
        // A new client for each operation, all over the fixture's one transport.
        auto api = client();
        // Must complete before the recorded request is read, otherwise lastRequest() could return
        // the previous operation's. Failed expectations inside let the loop go on; an exception
        // ends the test.
        syncWait(endpoint.call(*api));
        const test::RecordedRequest request = lastRequest();
        EXPECT_EQ(request.method, endpoint.method);
        EXPECT_EQ(request.path, endpoint.path);
        EXPECT_EQ(request.query, endpoint.query);
        EXPECT_EQ(request.body, endpoint.body);
        // Operations without a body send a content type too: text/plain everywhere except
        // loginPage, which sends the form type.
        EXPECT_EQ(request.header("Content-Type"), endpoint.contentType);
        EXPECT_EQ(request.header("Authorization"), test::BackofficeProcess::kApiCredential);
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_EQ(request.header("Login"), loginKey);
    }
}

TEST_F(ApiClientTest, BeforeAnyLoginTheLoginHeaderIsSentEmpty) {
    loginKey = "";
    auto api = client();
    syncWait(api->splashData());
    EXPECT_EQ(lastRequest().header("Login"), "");
}

TEST_F(ApiClientTest, EachFaultOfTheServerFailsTheOperation) {
    struct Case {
        const char* fault;
        std::function<void(const std::exception_ptr&)> check;
    };
    // Builds a checker that rethrows the stored exception and compares its kind. The kind is
    // captured by value because the parameter is gone by the time the checker runs. An exception
    // of another type is not caught here, so it escapes and fails the test.
    auto apiKind = [](ApiError::Kind kind) {
        return [kind](const std::exception_ptr& failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const ApiError& error) {
                EXPECT_EQ(error.kind(), kind) << error.what();
            }
        };
    };
    // A reply that arrives but cannot be used ends as an ApiError, with one kind each for status,
    // empty body and malformed body. A dropped connection yields no reply to judge, so it surfaces
    // as the transport's HttpError.
    const Case cases[] = {
        {"shopData:status=500", apiKind(ApiError::Kind::Status)},
        {"shopData:status=404", apiKind(ApiError::Kind::Status)},
        {"shopData:empty", apiKind(ApiError::Kind::EmptyBody)},
        {"shopData:malformed", apiKind(ApiError::Kind::NotJsonObject)},
        {"shopData:drop",
         [](const std::exception_ptr& failure) {
             try {
                 std::rethrow_exception(failure);
             } catch (const HttpError& error) {
                 EXPECT_EQ(error.kind(), HttpError::Kind::Dropped) << error.what();
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Keeps the previous case's fault from answering for this one.
        backoffice->clearFaults();
        backoffice->setFault(c.fault);
        auto api = client();
        // Stays null unless the call throws. Storing the exception lets the check run outside the
        // catch block, and lets the ASSERT below report an operation that wrongly succeeded.
        std::exception_ptr failure;
        try {
            syncWait(api->shopData());
        } catch (...) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure) << "the operation did not fail";
        c.check(failure);
    }
}

TEST_F(ApiClientTest, ASlowServerFailsTheOperationWhenTheTimeOutRunsOut) {
    backoffice->setFault("splashData:delay=60000");
    auto api = client();
    Task<SplashResponse> reply = api->splashData();
    const auto before = backoffice->requests().size();
    // The main loop drives the request until the process has recorded it, so the clock is moved
    // only while the request is under way. FALSE polls without blocking, because an arrival in
    // another process need not wake this loop.
    while (backoffice->requests().size() == before) {
        g_main_context_iteration(nullptr, FALSE);
    }
    // Exactly the overall time-out given to the transport; the test does not wait 30 real seconds.
    clock.advance(30s);
    try {
        syncWait(std::move(reply));
        FAIL() << "no time-out";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::Timeout);
    }
}

}  // namespace
}  // namespace pos
