/*
 * Builds the JSON body that submits one order. The request's toJson turns payments and cart lines
 * into entries through two file-local helpers, adds the amounts and ids, and wraps the single
 * order in an envelope with the shop and session. OrderModel and Order later read the same keys,
 * so names and value types must stay in step with them.
 */
#include "models/order/order_sync_request.h"

#include "helper/number_format.h"

namespace pos {
namespace {

Json paymentEntries(const std::vector<OrderSyncPayment>& payments) {
    Json entries = Json::array();
    for (const auto& payment : payments) {
        Json entry = Json::object();
        // Both branches are wrapped in Json so that the conditional has one type; a missing amount
        // becomes the integer 0, not null.
        entry["amount"] = payment.amount ? Json(*payment.amount) : Json(0);
        entry["payment_id"] = orNull(payment.paymentId);
        entries.push_back(std::move(entry));
    }
    return entries;
}

Json lineEntry(const OrderSyncLine& line) {
    Json entry = Json::object();
    entry["display_name"] = orNull(line.displayName);
    entry["image_url"] = orNull(line.imageUrl);
    entry["product_id"] = orNull(line.productId);
    entry["price_unit"] = orNull(line.priceUnit);
    entry["price_subtotal"] = line.priceSubtotal;
    entry["price_subtotal_incl"] = line.priceSubtotalIncl;
    entry["qty"] = line.qty;
    entry["discount"] = line.discount ? Json(*line.discount) : Json(0);
    entry["discountAmount"] = line.discountAmount;
    // Each line gets the same text id, so this value cannot tell the lines of an order apart.
    entry["id"] = "0";
    return entry;
}

}  // namespace

Json OrderSyncRequest::toJson() const {
    // Built once and copied into both payment keys below; the local hides the member of the same
    // name, hence this->.
    const Json payments = paymentEntries(this->payments);
    Json lineEntries = Json::array();
    for (const auto& line : lines) {
        lineEntries.push_back(lineEntry(line));
    }

    Json order = Json::object();
    order["payment_method_id"] = payments;
    order["payment_ids"] = payments;
    order["lines"] = std::move(lineEntries);
    order["id"] = id;
    order["name"] = name;
    order["amount_paid"] = amountPaid;
    order["amount_total"] = numberToText(amountDue);
    order["partner_id"] = orNull(partnerId);
    order["to_invoice"] = false;
    // Change is paid minus due: 50 paid on 42.5 gives 7.5, and paying less than is due gives a
    // negative number.
    order["amount_return"] = amountPaid - amountDue;
    order["creation_date"] = creationDate;
    order["user_id"] = userId;
    order["employee_id"] = orNull(employeeId);
    // Carries the user id as text, not a name: user 7 gives "7" here and the number 7 in user_id.
    order["username"] = std::to_string(userId);
    order["pricelistId"] = pricelistId;

    Json request = Json::object();
    request["config_id"] = std::to_string(shopId);
    request["session_id"] = sessionId;
    // The list holds exactly one order, which is moved in, so its keys must all be set before this
    // point.
    request["orders"] = Json::array({std::move(order)});
    return request;
}

}  // namespace pos
