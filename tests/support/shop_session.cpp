/*
 * Supplies the fixed session, payment methods and cart line that tests share, so expected ids and
 * amounts can be written as literals.
 */
#include "support/shop_session.h"

#include "async/sync_wait.h"

namespace pos::test {

// Waiting on each save in turn means the preferences are complete when this returns.
void storeShopSession(MySharedPref& prefs) {
    Session session;
    session.sessionId = 12;
    session.loginNumber = 1;
    syncWait(prefs.saveSession(session));
    LoginResponse agent;
    agent.userId = 7;
    syncWait(prefs.saveAgentData(agent));
    POSConfig shop;
    shop.id = 1;
    syncWait(prefs.saveShopNameAndId(shop));
}

std::vector<Payment> cashAndCard() {
    Payment cash;
    cash.id = 1;
    cash.name = "Cash";
    cash.type = "cash";
    Payment card;
    card.id = 2;
    card.name = "Card";
    card.type = "bank";
    return {cash, card};
}

Product twoRice() {
    Product rice;
    rice.id = 1003;
    rice.displayName = "Rice";
    // Both prices agree because the tax rate is zero.
    rice.unitPrice = "55";
    rice.priceTaxInclusive = "55";
    rice.unitTax = "0.0";
    rice.unitCount = 2;
    return rice;
}

}  // namespace pos::test
