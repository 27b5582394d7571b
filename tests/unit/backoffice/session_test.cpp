/*
 * Plays the till's side of a shop session against a real back office process over HTTP. The main
 * test follows one session in order: start it, count the opening cash, send orders, read the
 * closing figures, close, and start the next. Each step relies on state the server kept from the
 * steps before, so they cannot be reordered. The other tests cover a shop without cash control,
 * customer records, and a second process on the same data file.
 */
#include <gtest/gtest.h>

#include "http_call.h"

namespace pos::test {
namespace {

using nlohmann::json;

// Fetches the dashboard anew on each call, so it shows the state after the latest request. An id
// that is not listed gives JSON null.
json shopCard(const BackofficeProcess& backoffice, int shopId) {
    const json shops = apiCall(backoffice, "GET", "dashboard").json();
    for (const auto& shop : shops["pos_config"]) {
        if (shop["id"] == shopId) return shop;
    }
    return nullptr;
}

// An order as the till sends it: cash and card, with change.
std::string orderBody(long long sessionId, const std::string& id, double cash, double card,
                      double total) {
    // Change is what was paid beyond the total: cash 100 and card 20 against 110 make amount_paid
    // 120 and amount_return 10. The cash amount stays at the full 100 handed over.
    const double paid = cash + card;
    json order = {{"payment_method_id", json::array()},
                  {"payment_ids",
                   {{{"amount", cash}, {"payment_id", 1}}, {{"amount", card}, {"payment_id", 2}}}},
                  {"lines", json::array()},
                  {"id", id},
                  {"name", "kvel " + id},
                  {"amount_paid", paid},
                  {"amount_total", std::to_string(total)},
                  {"partner_id", 10},
                  {"to_invoice", false},
                  {"amount_return", paid - total},
                  {"creation_date", "2026-12-15 10:00:00"},
                  {"user_id", 6},
                  {"employee_id", 1},
                  {"username", "6"},
                  {"pricelistId", 0}};
    return json{{"config_id", "1"}, {"session_id", sessionId}, {"orders", {order}}}.dump();
}

TEST(BackofficeSession, ACashControlledSessionFromOpeningToClosing) {
    BackofficeProcess backoffice;
    EXPECT_EQ(shopCard(backoffice, 1)["display_button_new"], true);
    // There is nothing to open until a session exists, so the same request fails here and succeeds
    // further down.
    EXPECT_EQ(apiCall(backoffice, "GET", "1/cashOpen").json()["success"], false)
        << "no session yet";

    // This GET changes state: it starts a session when the shop has none, and the dashboard then
    // offers to resume instead of to begin.
    const auto session = apiCall(backoffice, "GET", "session?config_id=1").json();
    ASSERT_EQ(session["success"], true);
    const long long sessionId = session["session_id"];
    EXPECT_EQ(session["login_number"], 1);
    const auto card = shopCard(backoffice, 1);
    EXPECT_EQ(card["display_button_new"], false);
    EXPECT_EQ(card["display_button_resume"], true);

    const auto opening = apiCall(backoffice, "GET", "1/cashOpen").json();
    EXPECT_EQ(opening["success"], true);
    EXPECT_EQ(opening["openingCash"], 150.0) << "what the last session left";
    EXPECT_FALSE(opening["available_coins"].empty());
    const auto opened =
        apiCall(backoffice, "POST", "1/cashOpen",
                R"({"coins":{"8":3,"4":4},"openingcash":32.0,"notes":"Money Details: \n"})")
            .json();
    EXPECT_EQ(opened["success"], true);
    // Once the count is posted, the opening form is refused for the rest of this session.
    EXPECT_EQ(apiCall(backoffice, "GET", "1/cashOpen").json()["success"], false)
        << "the opening is counted once";

    // The same order sent twice (a re-send after a lost reply) counts once.
    const std::string first = orderBody(sessionId, "00003-001-1", 100.0, 20.0, 110.0);
    // Both sends must report success, or the till would go on retrying; the closing figures below
    // show that one order was kept.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto reply = apiCall(backoffice, "POST", "sync/orders", first).json();
        EXPECT_EQ(reply["success"], true) << "attempt " << attempt;
    }
    EXPECT_EQ(apiCall(backoffice, "POST", "sync/orders",
                      orderBody(sessionId, "00003-001-2", 0.0, 15.5, 15.5))
                  .json()["success"],
              true);

    const auto closing = apiCall(backoffice, "GET", "1/cashClose").json();
    ASSERT_EQ(closing["success"], true);
    // Three sends but two orders: 110 + 15.5 = 125.5. Had the repeat been counted, the amount
    // would be 235.5.
    EXPECT_EQ(closing["orders_details"]["quantity"], 2);
    EXPECT_EQ(closing["orders_details"]["amount"], 125.5);
    // Payments are net of change: cash 90 plus card 35.5 gives the same 125.5 as the orders.
    EXPECT_EQ(closing["payments_amount"], 125.5);
    // Opening 32 + cash 100 - change 10.
    EXPECT_EQ(closing["default_cash_details"]["amount"], 122.0);
    EXPECT_EQ(closing["default_cash_details"]["opening"], 32.0);
    // The 100 in cash less the 10 given back.
    EXPECT_EQ(closing["default_cash_details"]["payment_amount"], 90.0);
    // The first entry is taken by position, so the test does not depend on the key it is stored
    // under.
    const auto& input = closing["payment_input"].begin().value();
    // No closing cash has been counted yet, so the whole expected 122 shows as missing.
    EXPECT_EQ(input["difference"], -122.0);
    EXPECT_FALSE(input["available_coins"].empty());
    EXPECT_EQ(closing["other_payment_methods"][0]["name"], "Card");
    // Card payments of 20 and 15.5, one from each order.
    EXPECT_EQ(closing["other_payment_methods"][0]["amount"], 35.5);
    EXPECT_EQ(closing["other_payment_methods"][0]["number"], 2);

    const auto closed =
        apiCall(backoffice, "POST", "1/cashClose", R"({"coins":false,"amount":100.0})").json();
    EXPECT_EQ(closed["success"], true);
    // The counted 100 less the expected 122 leaves -22, which the message must mention.
    EXPECT_NE(closed["message"].get<std::string>().find("-22.0"), std::string::npos);
    EXPECT_EQ(shopCard(backoffice, 1)["display_button_new"], true);
    // Closing ends the session, so a second close finds none and fails.
    EXPECT_EQ(apiCall(backoffice, "POST", "1/cashClose", R"({"coins":false,"amount":0.0})")
                  .json()["success"],
              false)
        << "nothing left to close";

    // The next session starts from what was counted at closing.
    const auto next = apiCall(backoffice, "GET", "session?config_id=1").json();
    EXPECT_GT(next["session_id"].get<long long>(), sessionId);
    // The 100 counted at closing is carried over, not the expected 122.
    EXPECT_EQ(apiCall(backoffice, "GET", "1/cashOpen").json()["openingCash"], 100.0);
}

TEST(BackofficeSession, AShopWithoutCashControlAsksForNoOpeningCount) {
    BackofficeProcess backoffice;
    const auto first = apiCall(backoffice, "GET", "session?config_id=2").json();
    const auto again = apiCall(backoffice, "GET", "session?config_id=2").json();
    // Asking again while the session is open returns the same id and raises the login number by
    // one.
    EXPECT_EQ(again["session_id"], first["session_id"]) << "resumed, not a new session";
    EXPECT_EQ(again["login_number"], first["login_number"].get<int>() + 1);
    const auto opening = apiCall(backoffice, "GET", "2/cashOpen").json();
    // A session is open here, unlike in the test above, yet the opening count is still refused
    // because this shop does not use one.
    EXPECT_EQ(opening["success"], false);
    const auto closing = apiCall(backoffice, "GET", "2/cashClose").json();
    EXPECT_EQ(closing["success"], true);
    // Closing works without cash control too, but the reply has no part for counting cash.
    EXPECT_FALSE(closing.contains("payment_input"));
    EXPECT_EQ(closing["amount_authorized_diff"], false);
}

TEST(BackofficeSession, CustomersAreCreatedAndUpdated) {
    BackofficeProcess backoffice({"--customers", "5"});
    const std::string form =
        R"({"zip":"3511 AB","city":"Utrecht","barcode":"","vat":"","phone":"0612345678",)"
        R"("street":"Oudegracht 1","country_id":7,"name":"Anna de Vries","email":"anna@example.test"})";
    const auto created = apiCall(backoffice, "POST", "customer/create", form).json();
    ASSERT_EQ(created["success"], true);
    const long long id = created["partner_id"];

    std::string changed = form;
    // 13 is the length of "Anna de Vries"; the rest of the form stays as it was sent at creation.
    changed.replace(changed.find("Anna de Vries"), 13, "Anna Visser");
    const auto updated =
        apiCall(backoffice, "PUT", "customer/update/" + std::to_string(id), changed).json();
    EXPECT_EQ(updated["success"], true);
    EXPECT_EQ(updated["partner_id"], id);

    const auto list = apiCall(backoffice, "GET", "customers?config_id=1&offset=0&limit=20").json();
    // Five seeded customers plus the created one; the update must not add a seventh.
    EXPECT_EQ(list["customer_count"], 6);
    // All six fit in one page of 20, so the newest is the last item of this reply.
    const auto& last = list["customers"].back();
    EXPECT_EQ(last["id"], id);
    EXPECT_EQ(last["name"], "Anna Visser");
    EXPECT_EQ(last["street"], "Oudegracht 1");
    EXPECT_EQ(last["city"], "Utrecht");
    EXPECT_EQ(last["zip"], "3511 AB");
    EXPECT_EQ(last["country_id"], 7);
    // The form sends the number as "phone", and the list gives it back as "mobile".
    EXPECT_EQ(last["mobile"], "0612345678");

    // No customer has the id 0, so the update must report failure and not create one.
    const auto missing = apiCall(backoffice, "PUT", "customer/update/0", form).json();
    EXPECT_EQ(missing["success"], false);
    // An empty name is refused at creation.
    const auto nameless =
        apiCall(backoffice, "POST", "customer/create", R"({"name":"","country_id":0})").json();
    EXPECT_EQ(nameless["success"], false);
}

TEST(BackofficeSession, StateSurvivesARestartOnTheSameFile) {
    auto backoffice = std::make_unique<BackofficeProcess>();
    apiCall(*backoffice, "GET", "session?config_id=1");
    // A second process on the same data file, without reseeding over it.
    BackofficeProcess second({"--data", backoffice->dataFile().string()});
    EXPECT_EQ(backoffice->stop(), 0) << "a clean exit on SIGTERM";
    // Asked after the first process has ended, so the open session can come from the shared file
    // alone.
    EXPECT_EQ(shopCard(second, 1)["display_button_resume"], true);
}

}  // namespace
}  // namespace pos::test
