#include "flows/orderHistory/order_block.h"

#include <exception>
#include <utility>

namespace pos {

namespace {

// Waits until nobody else is sending the order, then sends it unless that send got it there.
Task<ResendResult> sendWhenFree(FlowServices services, OrderSends& sends, std::string name) {
    for (;;) {
        auto hold = sends.tryHold(name);
        if (!hold) {
            auto freed = sends.released(name);
            co_await freed;
            continue;
        }
        auto sending = resendStoredOrder(services, name);
        ResendResult result = co_await sending;
        if (result.outcome == ResendResult::Outcome::Accepted) {
            sends.notifySynced(name);
        }
        co_return result;
    }
}

}  // namespace

OrderBlock::OrderBlock(FlowServices services, OrderSends& sends)
    : services_(std::move(services)), sends_(sends) {}

void OrderBlock::setSending(bool sending) {
    sending_ = sending;
    sendingChanged_.emit();
}

Task<ResendResult> OrderBlock::orderSyncWithServer(OrderModel order) {
    if (sending_) {
        co_return ResendResult{ResendResult::Outcome::Busy, {}};
    }
    if (!order.orders || order.orders->empty() || !order.orders->front().name) {
        co_return ResendResult{ResendResult::Outcome::Missing, {}};
    }
    auto alive = guard_.token();
    setSending(true);
    ResendResult result;
    std::exception_ptr failure;
    try {
        auto sending = sendWhenFree(services_, sends_, *order.orders->front().name);
        result = co_await sending;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive) {
        setSending(false);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return result;
}

}  // namespace pos
