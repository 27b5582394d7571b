#include "flows/orderHistory/order_resend.h"

#include <glib.h>

#include <utility>

namespace pos {

namespace {

// The stored content with its status changed; the text as it was when it cannot be read.
std::string contentWithStatus(const std::string& content, const char* status) {
    const std::optional<Json> json = parseJsonText(content);
    if (!json || !json->is_object()) {
        return content;
    }
    try {
        OrderModel model = OrderModel::fromJson(*json);
        model.syncStatus = status;
        return dumpJson(model.toJson());
    } catch (const RecordError& error) {
        // The back office has the order all the same: marking it sent matters more.
        g_warning("stored order content does not read (%s); status changed only", error.what());
        return content;
    }
}

}  // namespace

Task<ResendResult> resendStoredOrder(FlowServices services, std::string name) {
    auto reading = services.db.getOrderToResend(name);
    std::optional<MyDatabase::OrderToResend> stored = co_await reading;
    if (!stored) {
        co_return ResendResult{ResendResult::Outcome::Missing, {}};
    }
    if (stored->status == "sync") {
        co_return ResendResult{ResendResult::Outcome::Accepted, {}};
    }
    std::string body = stored->request ? *stored->request : stored->content;

    auto client = co_await services.dio.getClient();
    LoginResponse reply = co_await client->orderSync(std::move(body));
    if (!reply.succeeded()) {
        // Nothing changes on disk: the order stays as it was stored.
        g_debug("orderSync refused again: %s", reply.message.value_or("").c_str());
        co_return ResendResult{ResendResult::Outcome::Refused, reply.message.value_or("")};
    }
    auto rewrite =
        services.db.updateOrderStatus(name, "sync", contentWithStatus(stored->content, "sync"));
    co_await rewrite;
    co_return ResendResult{ResendResult::Outcome::Accepted, {}};
}

}  // namespace pos
