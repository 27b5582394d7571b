#include "flows/orderHistory/order_detail_texts.h"

#include "helper/decimal_parse.h"
#include "helper/number_format.h"
#include "helper/session_currency.h"

namespace pos {

namespace {

std::string money(const std::string& number) {
    return SessionCurrency::amountText(number);
}

}  // namespace

OrderDetailTexts OrderDetailTexts::of(const OrderModel& model) {
    OrderDetailTexts texts;
    texts.canSync = model.syncStatus == "unsync";
    texts.customer = model.customer ? model.customer->name.value_or("") : "";
    if (!model.orders || model.orders->empty()) {
        return texts;
    }
    const Order& order = model.orders->front();
    texts.orderName = order.name.value_or("");
    texts.date = order.creationDate.value_or("");
    texts.amountPaid = money(centsText(order.amountPaid.value_or(0)));
    texts.amountReturned = money(twoDecimals(order.amountReturn.value_or(0)));
    // A total that is not a number shows as it was stored rather than as a made-up zero.
    const auto total = parseDecimal(order.amountTotal.value_or("0"));
    texts.totalAmount = money(total ? twoDecimals(*total) : order.amountTotal.value_or(""));
    for (const Line& line : order.lines.value_or(std::vector<Line>{})) {
        texts.lines.push_back({
            .name = line.displayName.value_or(""),
            .imageUrl = line.imageUrl.value_or(""),
            .unitPrice = money(line.priceUnit.value_or("")),
            .quantity = line.qty ? std::to_string(*line.qty) : "",
        });
    }
    return texts;
}

}  // namespace pos
