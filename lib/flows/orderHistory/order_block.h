#pragma once

#include <sigc++/sigc++.h>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "flows/flow_services.h"
#include "flows/orderHistory/order_resend.h"
#include "flows/orderHistory/order_sends.h"
#include "models/order/order_model.h"

namespace pos {

// The order detail's "syncOrder" button: sends one stored "unsync" order again by hand.
class OrderBlock {
  public:
    OrderBlock(FlowServices services, OrderSends& sends);
    OrderBlock(const OrderBlock&) = delete;
    OrderBlock& operator=(const OrderBlock&) = delete;

    // Sends the order again. Accepted: it is stored "sync" now (also when the background sender
    // got it there while this waited for it; it is never sent twice at once). Refused: the back
    // office's message is to be shown. Busy: this block was already sending; nothing was done.
    // Fails, with nothing rewritten, when the request cannot be completed.
    Task<ResendResult> orderSyncWithServer(OrderModel order);

    // While a send runs the button shows progress and does nothing.
    bool isSending() const { return sending_; }
    sigc::signal<void()>& signalSendingChanged() { return sendingChanged_; }

  private:
    void setSending(bool sending);

    FlowServices services_;
    OrderSends& sends_;
    bool sending_ = false;
    sigc::signal<void()> sendingChanged_;
    LifetimeGuard guard_;
};

}  // namespace pos
