/*
 * Exercises the moves between the cart and the held carts in a process that expects to be killed,
 * then counts where each product ended up. The child reports a product id only after its write has
 * settled, so the parent may demand every reported id from the database. checkHeldGoods() later
 * reads the cart table and the JSON of the held carts together and looks for ids that are gone or
 * stored twice.
 */
#include "hold_crash.h"

#include <glib.h>

#include <cstdint>
#include <map>
#include <memory>

#include "async/clock.h"
#include "providers/cart_count_notifier.h"
#include "providers/hold_cart_provider.h"
#include "storage/database/my_database.h"
#include "storage/database/sqlite_connection.h"

namespace pos::reliability {

namespace {

// Every write issued so far on disk, and its outcome back on the main loop.
void settle(MyDatabase& db) {
    // Draining comes first so that the outcomes are waiting for the loop; FALSE keeps each
    // iteration from blocking, and the loop ends once nothing is ready.
    db.drain();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

}  // namespace

void holdAndResumeUntilKilled(const TillChild& till) {
    MyDatabase db(tillDatabase(till.folder));
    CartCountNotifier cart(db, systemClock());
    HoldCartProvider held(db);
    settle(db);
    Customer customer;
    customer.id = 1;
    customer.name = "Reliability";

    tellReady();
    for (std::int64_t round = 0;; ++round) {
        auto product = std::make_shared<Product>();
        // Ids stay unique across lives as long as a life has fewer than 100000 rounds: run 3,
        // round 7 gives 300007.
        product->id = till.run * 100000 + round;
        product->displayName = "Reliability item";
        product->unitPrice = "5";
        product->priceTaxInclusive = "5";
        cart.addToCart(product, false);
        // The cart's customer is not stored: a restarted till has none.
        cart.setCustomer(customer);
        // Must precede tellConfirmed(): a kill between an early report and the write would look
        // like a lost product.
        settle(db);
        tellConfirmed(std::to_string(*product->id));

        // Even rounds hold the cart and odd ones resume, but with nothing held an odd round holds
        // too, so index 0 below exists.
        if (round % 2 == 0 || !held.hasHeldCarts()) {
            held.holdCart(cart);
        } else {
            held.setSelectedOrderIndex(0);
            held.resumeSelectedCart(cart);
        }
        settle(db);
    }
}

HeldGoodsCheck checkHeldGoods(const std::filesystem::path& database,
                              const std::set<std::string>& confirmed) {
    HeldGoodsCheck check;
    SqliteConnection db(database);
    // UNION ALL keeps repeats, so an id both in the cart and in a held cart counts 2; a plain
    // UNION would hide exactly that.
    auto places = db.prepare(
        "SELECT id, COUNT(*) FROM (SELECT id FROM cart UNION ALL SELECT json_extract(p.value, "
        "'$.id') FROM hold_cart h, json_each(h.holdModelList, '$.products') p) GROUP BY id");
    std::map<std::string, std::int64_t> found;
    while (places.step()) {
        // dump() writes an integer id as bare digits, such as 300007, which matches the text the
        // child reported.
        found[places.column(0).dump()] = places.columnInteger(1);
    }
    check.products = found.size();
    for (const auto& [product, times] : found) {
        if (times > 1) {
            ++check.doubled;
            check.problems.push_back("product " + product + " in " + std::to_string(times) +
                                     " places");
        }
    }
    for (const auto& product : confirmed) {
        if (!found.contains(product)) {
            ++check.missing;
            check.problems.push_back("product " + product + " stored, then lost");
        }
    }
    return check;
}

}  // namespace pos::reliability
