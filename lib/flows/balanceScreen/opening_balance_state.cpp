/*
 * Starts a cash session's count from a CashOpen and later packs the coins, amount and notes into
 * the request body.
 */
#include "flows/balanceScreen/opening_balance_state.h"

namespace pos {

void OpeningBalanceState::openingBalanceDialog(const CashOpen& cashOpen, std::int64_t configId) {
    configId_ = configId;
    setDenominations(cashOpen.availableCoins);
}

CashOpenBody OpeningBalanceState::openSession() const {
    CashOpenBody body;
    body.coins = bodyCoins();
    body.openingCash = amount();
    body.notes = notesText();
    return body;
}

}  // namespace pos
