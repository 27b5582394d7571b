/*
 * Loads the shop list for the screen and fetches what a session at the chosen shop needs. The list
 * travels over the stream: first loading, then either an error or the completed reply. The session
 * steps are static and use no member state; each asks the server by shop id and issues its writes
 * to the database or preferences without waiting for them. Categories arrive page by page, each
 * page issuing the request for the next, and the category provider is reloaded when the paging
 * stops.
 */
#include "flows/shopSelectionDashboard/shop_selection_bloc.h"

#include <glib.h>

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "flows/request_messages.h"
#include "models/records_without_id.h"

namespace pos {

namespace {
constexpr std::int64_t kPageSize = 20;
}  // namespace

ShopSelectionBloc::ShopSelectionBloc(FlowServices services) : services_(std::move(services)) {}

Task<void> ShopSelectionBloc::callTheAPI() {
    // Taken before the first suspension, since the object may be destroyed while the request is
    // out; no member may be touched after that until the token has been tested.
    auto alive = guard_.token();
    stream_.add(Response<LoginResponse>::loading(kLoadingMessage));
    FlowServices services = services_;
    std::optional<LoginResponse> reply;
    try {
        auto client = co_await services.dio.getClient();
        reply = co_await client->shopData();
    } catch (const std::exception& error) {
        g_debug("shopData failed: %s", error.what());
    }
    if (!alive) {
        co_return;
    }
    // Empty only when the request threw; a reply that refuses is sorted out in handleResponse.
    if (!reply) {
        stream_.add(Response<LoginResponse>::error(kSomethingWentWrong));
        co_return;
    }
    handleResponse(std::move(*reply));
}

void ShopSelectionBloc::handleResponse(LoginResponse reply) {
    if (!reply.succeeded()) {
        stream_.add(Response<LoginResponse>::error(kSomethingWentWrong));
        return;
    }
    // Saved before the next line moves the reply away.
    issue(services_.prefs.saveAgentData(reply));
    stream_.add(Response<LoginResponse>::completed(std::move(reply)));
}

Task<void> ShopSelectionBloc::getSession(FlowServices services, std::int64_t shopId) {
    auto client = co_await services.dio.getClient();
    Session session = co_await client->shopSession(std::to_string(shopId));
    if (!session.succeeded()) {
        // A refused session writes nothing, so the stored cashiers and session stay as they were.
        // A thrown failure is not caught here and reaches whoever awaits this step.
        co_return;
    }
    issue(services.db.insertUsers(session.users.value_or(std::vector<User>{})));
    issue(services.prefs.saveSession(session));
}

Task<void> ShopSelectionBloc::getPaymentMethod(FlowServices services, std::int64_t shopId) {
    auto client = co_await services.dio.getClient();
    PaymentResponse reply = co_await client->payments(std::to_string(shopId));
    if (reply.succeeded()) {
        issue(services.db.insertPayments(reply.payments.value_or(std::vector<Payment>{})));
    }
}

Task<void> ShopSelectionBloc::getPriceListData(FlowServices services, std::int64_t shopId,
                                               CategoryProvider& categories) {
    // The provider is held by reference and may go while the reply is awaited, so its token is
    // fetched now and tested before the reload.
    const auto categoriesAlive = categories.alive();
    auto client = co_await services.dio.getClient();
    PriceListResponse reply = co_await client->getPriceListData(std::to_string(shopId));
    // A missing or empty list counts like a refusal: no insert and no reload.
    if (reply.succeeded() && reply.pricelists && !reply.pricelists->empty()) {
        issue(services.db.insertPriceList(*reply.pricelists));
        // Queued behind the inserts, so it reads them.
        if (categoriesAlive) {
            issue(categories.fetchPriceListDataFromDb());
        }
    }
}

Task<CashOpen> ShopSelectionBloc::getCashOpenData(FlowServices services, std::int64_t shopId) {
    auto client = co_await services.dio.getClient();
    CashOpen reply = co_await client->getCashOpen(std::to_string(shopId));
    // The flag follows the reply's success, but the shop id is stored either way, and the caller
    // gets the reply even when it is a refusal.
    issue(services.prefs.setAppOpened(reply.succeeded()));
    issue(services.prefs.setConfigId(shopId));
    co_return reply;
}

// Offsets advance by the page size, however many records came: 45 categories are asked for at 0,
// 20 and 40, and the empty page at 60 ends the run.
Task<void> ShopSelectionBloc::getCategories(FlowServices services, std::int64_t shopId,
                                            std::int64_t offset, CategoryProvider& categories) {
    const auto categoriesAlive = categories.alive();
    std::optional<CategoryResponse> reply;
    try {
        auto client = co_await services.dio.getClient();
        reply = co_await client->getCategories(std::to_string(shopId), std::to_string(offset));
    } catch (...) {
        // What came in so far is shown all the same; queued behind the inserts, so it reads them.
        if (categoriesAlive) {
            issue(categories.fetchDataFromDb());
        }
        throw;
    }
    // A refused, missing or empty page marks the end, so the reload happens here and not after
    // each page.
    if (!reply->succeeded() || !reply->posCategories || reply->posCategories->empty()) {
        if (categoriesAlive) {
            issue(categories.fetchDataFromDb());
        }
        co_return;
    }
    // Done after the test for an empty page, so a page whose records are all dropped still leads
    // on to the next.
    dropRecordsWithoutId(*reply->posCategories, "categories");
    issue(services.db.insertCategories(*reply->posCategories));
    // The next page asks the categories for their token, so only while they are still there.
    if (categoriesAlive) {
        issue(getCategories(std::move(services), shopId, offset + kPageSize, categories));
    }
}

}  // namespace pos
