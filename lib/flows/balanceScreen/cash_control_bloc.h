#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "async/task.h"
#include "flows/flow_services.h"
#include "models/balanceModel/cash_close.h"
#include "models/balanceModel/cash_close_body.h"
#include "models/balanceModel/cash_open.h"
#include "models/balanceModel/cash_open_body.h"

namespace pos {

// What the server said to a cash count: the cashier sees the message on black either way.
struct CashCountReply {
    bool success = false;
    // "" when the reply has none.
    std::string message;

    bool operator==(const CashCountReply&) const = default;
};

// The requests of the opening and closing counts. Each step takes its services by value, so it
// may outlive the screen that started it; the screen guards itself before using the outcome.
class CashControlBloc {
  public:
    // Posts the opening count; on success APP_OPENED is false before this completes, so the
    // dialog does not come back. Nothing when no reply came (the dialog stays, no message).
    static Task<std::optional<CashCountReply>> submitOpening(FlowServices services,
                                                             std::int64_t configId,
                                                             CashOpenBody body);

    // The close data for the "close" action: on success CONFIG_ID := configId. Completes with
    // the reply whatever its success; fails when no usable reply came (the screen does not open).
    static Task<CashClose> getCashCloseData(FlowServices services, std::int64_t configId);

    // Posts the closing count. Nothing when no reply came (the screen stays, no message).
    static Task<std::optional<CashCountReply>> submitClosing(FlowServices services,
                                                             std::int64_t configId,
                                                             CashCloseBody body);
};

}  // namespace pos
