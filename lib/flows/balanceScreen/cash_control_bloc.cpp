/*
 * Sends the opening and closing counts to the server in coroutines that keep no state between
 * calls. Each gets a client from the services and awaits one request. The two submit steps turn an
 * exception into an empty optional, while getCashCloseData lets it reach its caller. Preferences
 * are written only after the server reports success.
 */
#include "flows/balanceScreen/cash_control_bloc.h"

#include <glib.h>

#include <exception>
#include <utility>

namespace pos {

namespace {

CashCountReply countReply(const BaseModel& reply) {
    return {reply.succeeded(), reply.message.value_or("")};
}

}  // namespace

Task<std::optional<CashCountReply>> CashControlBloc::submitOpening(FlowServices services,
                                                                   std::int64_t configId,
                                                                   CashOpenBody body) {
    // Stays empty when the client, the body's JSON or the request throws. A refusal by the server
    // fills it too, with success false, so callers must tell the two apart.
    std::optional<CashCountReply> outcome;
    try {
        auto client = co_await services.dio.getClient();
        const BaseModel reply =
            co_await client->setCashOpen(std::to_string(configId), dumpJson(body.toJson()));
        outcome = countReply(reply);
    } catch (const std::exception& error) {
        g_debug("setCashOpen failed: %s", error.what());
    }
    // The preference has its own try block, so a failed write cannot turn a count the server
    // accepted into a missing reply.
    if (outcome && outcome->success) {
        try {
            co_await services.prefs.setAppOpened(false);
        } catch (const std::exception& error) {
            // The server has the count; it refuses a second one should the dialog come back.
            g_debug("APP_OPENED not stored: %s", error.what());
        }
    }
    co_return outcome;
}

Task<CashClose> CashControlBloc::getCashCloseData(FlowServices services, std::int64_t configId) {
    auto client = co_await services.dio.getClient();
    CashClose reply = co_await client->getCashClose(std::to_string(configId));
    // A refused reply leaves the stored CONFIG_ID alone and is still returned, so the caller has
    // to check succeeded() itself.
    if (reply.succeeded()) {
        try {
            co_await services.prefs.setConfigId(configId);
        } catch (const std::exception& error) {
            g_debug("CONFIG_ID not stored: %s", error.what());
        }
    }
    co_return reply;
}

Task<std::optional<CashCountReply>> CashControlBloc::submitClosing(FlowServices services,
                                                                   std::int64_t configId,
                                                                   CashCloseBody body) {
    std::optional<CashCountReply> outcome;
    try {
        auto client = co_await services.dio.getClient();
        const BaseModel reply =
            co_await client->setCashClose(std::to_string(configId), dumpJson(body.toJson()));
        outcome = countReply(reply);
    } catch (const std::exception& error) {
        g_debug("setCashClose failed: %s", error.what());
    }
    co_return outcome;
}

}  // namespace pos
