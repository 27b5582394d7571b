#pragma once

#include <cstdint>
#include <functional>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "customWidgets/cash_count_dialogs.h"
#include "models/balanceModel/cash_open.h"
#include "models/balanceModel/cash_open_body.h"

namespace pos {

class Navigator;
class ScreenContext;

class DialogHelper {
  public:
    static constexpr const char* kPleaseWait = "Please wait";

    // Covers the top screen with the progress overlay: it takes every input and is closed only
    // by its caller, by popping the top route or replacing the whole stack.
    static void showProgressDialog(Navigator& navigator);

    // The opening count over the top screen, for a session start's CashOpen and the CONFIG_ID
    // read at this moment. "openSession" hands the body to `submit`, which posts it and closes
    // the dialog once the server took it.
    static void openingBalanceDialog(ScreenContext& context, const CashOpen& cashOpen,
                                     std::int64_t configId, OpeningBalanceDialog::Submit submit);
    // The count per coin and bill over the top route, for the opening or the closing count.
    static void qtyDialog(ScreenContext& context, CountingDialog::Which which);
    // Drops the opening count: amount 0, field "0", no notes, every count 0.
    static void clearData(ScreenContext& context);

    // The dashboard's submission of the opening count: the progress overlay while it is sent,
    // the server's message on black, and the dialog closed only when the server took it.
    // `opener` is the dashboard's token: nothing is touched once it is gone.
    static Task<void> submitOpening(ScreenContext& context, LifetimeGuard::Token opener,
                                    CashOpenBody body);
};

}  // namespace pos
