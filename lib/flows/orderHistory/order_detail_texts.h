#pragma once

#include <string>
#include <vector>

#include "models/order/order_model.h"

namespace pos {

// What an order's detail shows, worked out from its stored content: the amounts written with
// the session currency, one row per sold line.
struct OrderDetailTexts {
    struct LineRow {
        std::string name;
        std::string imageUrl;
        std::string unitPrice;
        std::string quantity;
    };

    // Only an order the back office has not taken can be sent again.
    bool canSync = false;
    std::string orderName;
    std::string date;
    std::string customer;
    std::string amountPaid;
    std::string amountReturned;
    std::string totalAmount;
    std::vector<LineRow> lines;

    // From the model's first order; empty texts where it has none.
    static OrderDetailTexts of(const OrderModel& model);
};

}  // namespace pos
