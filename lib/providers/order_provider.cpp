#include "providers/order_provider.h"

#include <utility>

namespace pos {

OrderProvider::OrderProvider(MyDatabase& db) : db_(db) {
    issue(fetchOrderFromDatabase());
}

OrderProvider::OrderProvider() : OrderProvider(MyDatabase::db()) {}

Task<void> OrderProvider::fetchOrderFromDatabase() {
    auto alive = guard_.token();
    std::vector<OrderModel> orders = co_await db_.getOrders();
    if (!alive) {
        co_return;
    }
    allOrders_ = std::move(orders);
    setOfflineSelect(false);
}

void OrderProvider::setOfflineSelect(bool offline) {
    offline_ = offline;
    selectedIndex_ = 0;
    shownOrders_ = filterOnlineOfflineList(offline);
    notifyListeners();
}

std::vector<OrderModel> OrderProvider::filterOnlineOfflineList(bool offline) const {
    const char* wanted = offline ? "unsync" : "sync";
    std::vector<OrderModel> shown;
    for (const auto& order : allOrders_) {
        if (order.syncStatus == wanted) {
            shown.push_back(order);
        }
    }
    return shown;
}

}  // namespace pos
