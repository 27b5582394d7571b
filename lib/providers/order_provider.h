#pragma once

#include <cstddef>
#include <vector>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "models/order/order_model.h"
#include "providers/change_notifier.h"
#include "storage/database/my_database.h"

namespace pos {

// The orders stored on this till, split into those the server accepted ("sync", the online
// tab) and those still to send ("unsync", the offline tab).
class OrderProvider : public ChangeNotifier {
  public:
    // Starts with empty lists on the online tab, then loads the stored orders.
    explicit OrderProvider(MyDatabase& db);
    // Over the till's own database (the root's present wiring).
    OrderProvider();

    // Every stored order, then the online tab with its first order selected.
    Task<void> fetchOrderFromDatabase();

    const std::vector<OrderModel>& allOrders() const { return allOrders_; }
    const std::vector<OrderModel>& shownOrders() const { return shownOrders_; }
    bool offlineSelected() const { return offline_; }
    std::size_t selectedIndex() const { return selectedIndex_; }

    void setOfflineSelect(bool offline);
    // The orders of one tab, in stored order.
    std::vector<OrderModel> filterOnlineOfflineList(bool offline) const;

  private:
    MyDatabase& db_;
    std::vector<OrderModel> allOrders_;
    std::vector<OrderModel> shownOrders_;
    bool offline_ = false;
    std::size_t selectedIndex_ = 0;
    LifetimeGuard guard_;
};

}  // namespace pos
