/*
 * Reads and writes the closing record as one JSON object that holds the LoginResponse members
 * beside its own. Both directions handle the base part first and then add the fields of this type,
 * so a key used by both would end up with this type's value when written.
 */
#include "models/balanceModel/cash_close.h"

namespace pos {
namespace {

// A missing or null member gives no list, while an empty object gives an empty one; toJson keeps
// the two apart as null and {}.
std::optional<std::vector<std::pair<std::string, PaymentInput>>> paymentInputs(const Json& json) {
    const auto inputs = json.find("payment_input");
    if (inputs == json.end() || inputs->is_null()) {
        return std::nullopt;
    }
    if (!inputs->is_object()) {
        throw RecordError("payment_input",
                          std::string("expected an object, got ") + inputs->type_name());
    }
    std::vector<std::pair<std::string, PaymentInput>> entries;
    for (const auto& [key, value] : inputs->items()) {
        try {
            entries.emplace_back(key, PaymentInput::fromJson(value));
        } catch (const RecordError& error) {
            // Puts the entry's place in front of the error, such as "payment_input.cash" for the
            // key "cash", so the message tells which entry was refused.
            throw error.under("payment_input." + key);
        }
    }
    return entries;
}

}  // namespace

CashClose CashClose::fromJson(const Json& json) {
    CashClose cashClose;
    // The cast assigns the base part alone; the fields of this type are filled below from the same
    // object.
    static_cast<LoginResponse&>(cashClose) = LoginResponse::fromJson(json);
    cashClose.paymentInput = paymentInputs(json);
    cashClose.ordersDetails = optionalRecord<OrdersDetails>(json, "orders_details");
    cashClose.paymentsAmount = optionalFloating(json, "payments_amount");
    cashClose.payLaterAmount = optionalFloating(json, "pay_later_amount");
    cashClose.openingNotes = optionalText(json, "opening_notes");
    cashClose.defaultCashDetails = optionalRecord<DefaultCashDetails>(json, "default_cash_details");
    cashClose.otherPaymentMethods = optionalList<OtherPaymentMethod>(json, "other_payment_methods");
    cashClose.isManager = optionalTruth(json, "is_manager");
    cashClose.amountAuthorizedDiff = anyValue(json, "amount_authorized_diff");
    return cashClose;
}

Json CashClose::toJson() const {
    // The base name is needed here: a plain toJson() would call this method again without end.
    Json json = LoginResponse::toJson();
    if (paymentInput) {
        Json inputs = Json::object();
        for (const auto& [key, input] : *paymentInput) {
            inputs[key] = input.toJson();
        }
        json["payment_input"] = std::move(inputs);
    } else {
        json["payment_input"] = nullptr;
    }
    json["orders_details"] = recordOrNull(ordersDetails);
    json["payments_amount"] = orNull(paymentsAmount);
    json["pay_later_amount"] = orNull(payLaterAmount);
    json["opening_notes"] = orNull(openingNotes);
    json["default_cash_details"] = recordOrNull(defaultCashDetails);
    json["other_payment_methods"] = listOrNull(otherPaymentMethods);
    json["is_manager"] = orNull(isManager);
    // Already a JSON value, so it is written back as it came, number or false.
    json["amount_authorized_diff"] = amountAuthorizedDiff;
    return json;
}

}  // namespace pos
