/*
 * Checks who may call the back office and what a refused caller gets to see, by sending HTTP
 * requests to a running process. Two checks are told apart: a bad API credential is answered with
 * status 401, while a bad login or a shop closed to the agent shows up as success false in the
 * body. The cases share one process that lives as long as the suite, so none of them may leave
 * changes behind that another would notice.
 */
#include <gtest/gtest.h>

#include <memory>

#include "http_call.h"

namespace pos::test {
namespace {

// Read-only checks share one back office.
class BackofficeAccess : public ::testing::Test {
  protected:
    // Starts the process once before the first case and stops it after the last. A case that
    // changes the data would be felt by those running after it.
    static void SetUpTestSuite() { backoffice = std::make_unique<BackofficeProcess>(); }
    static void TearDownTestSuite() { backoffice.reset(); }
    static std::unique_ptr<BackofficeProcess> backoffice;
};

std::unique_ptr<BackofficeProcess> BackofficeAccess::backoffice;

struct Call {
    const char* method;
    const char* path;
};

// Includes calls that write, such as customer/create and both POSTs for cash, since a refusal has
// to come before anything is stored. A new endpoint is covered only once it is added here.
const Call kEveryEndpoint[] = {
    {"GET", "splashdata"},
    {"POST", "login"},
    {"GET", "dashboard"},
    {"GET", "session?config_id=1"},
    {"GET", "categories?config_id=1&offset=0&limit=20"},
    {"GET", "pricelists?config_id=1"},
    {"GET", "payment/method?config_id=1"},
    {"GET", "products?config_id=1&offset=0&limit=20"},
    {"GET", "product/uom?config_id=1"},
    {"GET", "customers?config_id=1&offset=0&limit=20"},
    {"POST", "customer/create"},
    {"PUT", "customer/update/10"},
    {"POST", "sync/orders"},
    {"GET", "1/cashOpen"},
    {"POST", "1/cashOpen"},
    {"GET", "1/cashClose"},
    {"POST", "1/cashClose"},
};

TEST_F(BackofficeAccess, EveryEndpointRefusesAWrongOrMissingCredential) {
    for (const auto& call : kEveryEndpoint) {
        SCOPED_TRACE(std::string(call.method) + " " + call.path);
        // A wrong credential and an empty one, for 17 endpoints, make 34 requests. The login sent
        // along is a valid one, so only the credential can be the reason for the 401.
        for (const std::string credential : {"Basic d3Jvbmc6d3Jvbmc=", ""}) {
            const auto reply = apiCall(*backoffice, call.method, call.path, "{}",
                                       BackofficeProcess::loginKey(), credential);
            EXPECT_EQ(reply.status, 401u);
            EXPECT_EQ(reply.json()["success"], false);
        }
    }
    // Nothing was changed by the refused calls: the main store still offers a new session.
    const auto shops = apiCall(*backoffice, "GET", "dashboard").json();
    // The refused calls included POST 1/cashOpen; had it gone through, the store would have an
    // open session and no longer offer a new one.
    EXPECT_EQ(shops["pos_config"][0]["display_button_new"], true);
}

TEST_F(BackofficeAccess, LoginChecksTheAccountsPassword) {
    struct Case {
        std::string key;
        bool success;
    };
    // Passwords are case-sensitive and names are not trimmed: "Cashier" as a password and "
    // cashier" as a name both fail. The last three cases are keys that cannot be read as a login
    // at all, and they get the same kind of answer.
    const Case cases[] = {
        {BackofficeProcess::loginKey("cashier", "cashier"), true},
        {BackofficeProcess::loginKey("admin", "admin"), true},
        {BackofficeProcess::loginKey("cashier", "Cashier"), false},
        {BackofficeProcess::loginKey(" cashier", "cashier"), false},
        {BackofficeProcess::loginKey("nobody", "cashier"), false},
        {"", false},
        {"not base64!", false},
        {"bm90IGpzb24=", false},  // "not json"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto reply = apiCall(*backoffice, "POST", "login", "", c.key);
        // A failed login is still a normal reply with status 200; only success in the body tells
        // it apart. The message must be filled in both outcomes.
        ASSERT_EQ(reply.status, 200u);
        const auto body = reply.json();
        EXPECT_EQ(body["success"], c.success);
        EXPECT_FALSE(body["message"].get<std::string>().empty());
    }
}

TEST_F(BackofficeAccess, AWrongLoginGetsNoShopData) {
    // The account exists and only the password is wrong. The API credential is left at its
    // default, so the request gets past the 401 check and is stopped by the login.
    const auto key = BackofficeProcess::loginKey("cashier", "guess");
    for (const char* path : {"dashboard", "products?config_id=1", "1/cashClose"}) {
        SCOPED_TRACE(path);
        const auto body = apiCall(*backoffice, "GET", path, "", key).json();
        EXPECT_EQ(body["success"], false);
        EXPECT_FALSE(body["message"].get<std::string>().empty());
        EXPECT_FALSE(body.contains("pos_config") || body.contains("products"));
    }
}

TEST_F(BackofficeAccess, TheSplashNeedsNoLoginAndCarriesNoPins) {
    // Both the body and the login are empty, but the API credential is still sent: without it
    // splashdata answers 401 like the rest.
    const auto body = apiCall(*backoffice, "GET", "splashdata", "", "").json();
    EXPECT_EQ(body["success"], true);
    EXPECT_GT(body["countries"].size(), 10u);
    bool someLabelFalse = false;
    // vat_label may hold the JSON value false in place of a text, so clients must accept both
    // types. At least one country has to show this.
    for (const auto& country : body["countries"]) someLabelFalse |= country["vat_label"] == false;
    EXPECT_TRUE(someLabelFalse);
    for (const auto& user : body["userst"]) EXPECT_FALSE(user.contains("pos_security_pin"));
}

TEST_F(BackofficeAccess, AShopNotOpenToTheAgentIsRefused) {
    // The kiosk is the admin's only.
    const auto cashier = apiCall(*backoffice, "GET", "payment/method?config_id=3").json();
    EXPECT_EQ(cashier["success"], false);
    // The same request with the other account succeeds, which shows that the shop exists and that
    // the refusal depends on who asks.
    const auto admin = apiCall(*backoffice, "GET", "payment/method?config_id=3", "",
                               BackofficeProcess::loginKey("admin", "admin"))
                           .json();
    EXPECT_EQ(admin["success"], true);
    EXPECT_FALSE(admin["payments"].empty());
}

TEST_F(BackofficeAccess, PicturesNeedNoCredentials) {
    const auto products =
        apiCall(*backoffice, "GET", "products?config_id=1&offset=0&limit=1").json();
    const std::string imageUrl = products["products"][0]["image_url"];
    // The address must be absolute and lead back to this same process, since the picture is
    // fetched from it as it stands.
    ASSERT_TRUE(imageUrl.starts_with(backoffice->url() + "/"));
    // httpCall is used directly, without the credential and login headers that apiCall adds.
    const auto picture = httpCall("GET", imageUrl);
    EXPECT_EQ(picture.status, 200u);
    EXPECT_EQ(picture.contentType, "image/png");
    // These eight bytes open every PNG file, so the body is checked and not just its declared
    // type.
    EXPECT_TRUE(picture.body.starts_with("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(httpCall("GET", backoffice->url() + "/images/products/1.png").status, 404u);
}

TEST_F(BackofficeAccess, MalformedRequestsAreRefusedWithoutHarm) {
    struct Case {
        const char* method;
        const char* path;
        const char* body;
        unsigned status;
    };
    // Status 400 covers a bad or missing parameter and an unusable body, 404 an unknown path, and
    // 405 a known path with a method it does not take. Each one still carries a JSON body with
    // success false.
    const Case cases[] = {
        {"GET", "products?config_id=1&offset=minus", "", 400},
        {"GET", "products", "", 400},
        {"POST", "sync/orders", "not json", 400},
        {"POST", "sync/orders", R"({"session_id":1,"orders":[{"name":"no id"}]})", 400},
        {"POST", "1/cashClose", R"({"coins":{"999":1},"amount":1.0})", 400},
        {"GET", "nowhere", "", 404},
        {"DELETE", "dashboard", "", 405},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const auto reply = apiCall(*backoffice, c.method, c.path, c.body);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.json()["success"], false);
    }
}

}  // namespace
}  // namespace pos::test
