// The stored and sent shapes of a placed order: the order-sync request text,
// the OrderModel read from it or from a stored content, and the orders table
// row.

#include <gtest/gtest.h>

#include <string>

#include "models/json_fields.h"
#include "models/order/order_data.h"
#include "models/order/order_model.h"
#include "models/order/order_sync_request.h"

namespace pos {
namespace {

// Cash 100 and bank 20 for a due of 110, a third method with nothing typed; a
// discounted line (10 x 3 less 15 %) and one without a discount.
OrderSyncRequest exampleRequest() {
    OrderSyncRequest request;
    request.shopId = 3;
    request.sessionId = 12;
    // The third payment has no amount, which is different from an amount of 0.0: the request
    // writes it as an integer 0.
    request.payments = {{100.0, 1}, {20.0, 2}, {std::nullopt, 5}};
    OrderSyncLine apple;
    apple.displayName = "Apple";
    apple.imageUrl = "http://img/1.png";
    apple.productId = 41;
    apple.priceUnit = "10";
    // Subtotals and the discount amount are filled in by whoever builds the line, and the expected
    // texts below carry these figures unchanged.
    apple.priceSubtotal = 26.0;
    apple.priceSubtotalIncl = 26.0;
    apple.qty = 3;
    apple.discount = 15.0;
    apple.discountAmount = 4.5;
    // discount and discountAmount are left unset on this line to show what the writer gives for
    // them: 0 for the first, 0.0 for the second.
    OrderSyncLine pear;
    pear.displayName = "Pear";
    pear.imageUrl = "";
    pear.productId = 42;
    pear.priceUnit = "2.5";
    pear.priceSubtotal = 5.0;
    pear.priceSubtotalIncl = 5.0;
    pear.qty = 2;
    request.lines = {apple, pear};
    request.id = "0012-001-1709651045000000";
    request.name = "kvel 0012-001-1709651045000000";
    // Paid 120 less due 110 is the amount_return of 10.0 in the text. The due amount itself is
    // sent as amount_total, as the text "110.0".
    request.amountPaid = 120.0;
    request.amountDue = 110.0;
    request.partnerId = 7;
    request.creationDate = "2024-03-05 15:04:05";
    request.userId = 9;
    request.pricelistId = 0;
    return request;
}

TEST(OrderSyncRequest, WritesTheRequestTextWithIntegerZerosAndFractionalFloats) {
    // The same list is written twice in an order, under payment_method_id and under payment_ids,
    // so it is spelled once here.
    const std::string payments =
        R"([{"amount":100.0,"payment_id":1},{"amount":20.0,"payment_id":2},)"
        R"({"amount":0,"payment_id":5}])";
    // Some values change form on the way out: shopId 3 becomes the text "3", and userId 9 appears
    // both as the number user_id and as the text username. With no cashier chosen, employee_id is
    // null and not left out.
    const std::string expected =
        R"({"config_id":"3","session_id":12,"orders":[{"payment_method_id":)" + payments +
        R"(,"payment_ids":)" + payments +
        R"(,"lines":[{"display_name":"Apple","image_url":"http://img/1.png","product_id":41,)"
        R"("price_unit":"10","price_subtotal":26.0,"price_subtotal_incl":26.0,"qty":3,)"
        R"("discount":15.0,"discountAmount":4.5,"id":"0"},)"
        R"({"display_name":"Pear","image_url":"","product_id":42,"price_unit":"2.5",)"
        R"("price_subtotal":5.0,"price_subtotal_incl":5.0,"qty":2,"discount":0,)"
        R"("discountAmount":0.0,"id":"0"}],)"
        R"("id":"0012-001-1709651045000000","name":"kvel 0012-001-1709651045000000",)"
        R"("amount_paid":120.0,"amount_total":"110.0","partner_id":7,"to_invoice":false,)"
        R"("amount_return":10.0,"creation_date":"2024-03-05 15:04:05","user_id":9,)"
        R"("employee_id":null,"username":"9","pricelistId":0}]})";
    EXPECT_EQ(dumpJson(exampleRequest().toJson()), expected);
}

TEST(OrderSyncRequest, WritesTheSelectedCashierAndFractionalAmounts) {
    OrderSyncRequest request = exampleRequest();
    request.employeeId = 4;
    request.amountDue = 12.5;
    request.amountPaid = 12.5;
    const Json order = Json::parse(dumpJson(request.toJson()))["orders"][0];
    EXPECT_EQ(order["employee_id"], 4);
    EXPECT_EQ(order["amount_total"], "12.5");
    // Compared as text because Json treats 0 and 0.0 as equal numbers. Only the dumped form shows
    // that the zero change of 12.5 - 12.5 stays floating.
    EXPECT_EQ(dumpJson(order["amount_return"]), "0.0");
}

TEST(OrderModel, ReadFromTheRequestKeepsOnlyItsOwnKeysAndMakesZeroAmountsFloating) {
    // The amount that the request wrote as integer 0 is read into a floating field, so from here
    // on it is written as 0.0. The same happens to the second line's discount.
    const std::string payments =
        R"([{"amount":100.0,"payment_id":1},{"amount":20.0,"payment_id":2},)"
        R"({"amount":0.0,"payment_id":5}])";
    // Compared with the request, to_invoice, user_id, employee_id and pricelistId are gone, since
    // the model has no place for them. Keys that the request lacks are added as null: paymentName,
    // customer, sync_status and the order's own config_id, which the request holds only at the top
    // level. The two payment lists also swap places.
    const std::string expected =
        R"({"config_id":"3","session_id":12,"orders":[{"payment_ids":)" + payments +
        R"(,"payment_method_id":)" + payments +
        R"(,"paymentName":null,"username":"9",)"
        R"("lines":[{"display_name":"Apple","image_url":"http://img/1.png","product_id":41,)"
        R"("price_unit":"10","price_subtotal":26.0,"price_subtotal_incl":26.0,"qty":3,)"
        R"("discount":15.0,"discountAmount":4.5,"id":"0"},)"
        R"({"display_name":"Pear","image_url":"","product_id":42,"price_unit":"2.5",)"
        R"("price_subtotal":5.0,"price_subtotal_incl":5.0,"qty":2,"discount":0.0,)"
        R"("discountAmount":0.0,"id":"0"}],)"
        R"("id":"0012-001-1709651045000000","name":"kvel 0012-001-1709651045000000",)"
        R"("amount_paid":120.0,"amount_total":"110.0","partner_id":7,)"
        R"("creation_date":"2024-03-05 15:04:05","amount_return":10.0,"config_id":null}],)"
        R"("customer":null,"sync_status":null})";
    const OrderModel model = OrderModel::fromJson(exampleRequest().toJson());
    EXPECT_EQ(dumpJson(model.toJson()), expected);
}

// A model with its fields filled, using values that are easy to lose on the way through text:
// false for a country and a partner, a negative session, a sum that needs 17 digits and a tiny
// negative amount.
OrderModel fullOrderModel() {
    Customer customer;
    customer.id = 7;
    customer.name = "Ada";
    customer.countryId = false;
    customer.syncStatus = "synced";

    Order order;
    order.paymentIds = std::vector<PaymentIds>{{100.0, 1}, {0.0, 5}};
    order.paymentMethodId = order.paymentIds;
    order.paymentName = "Cash + Card";
    order.username = "9";
    // The values are matched to the members by position, so reordering the members of Line would
    // shift them. They stand in the order in which a line's keys are written.
    Line line{"Apple", "http://img/1.png", 41, "10", 26.0, 26.0, 3, 15.0, 4.5, "0"};
    order.lines = std::vector<Line>{line, line};
    order.id = "0012-001-1709651045000000";
    order.name = "kvel 0012-001-1709651045000000";
    order.amountPaid = 0.1 + 0.2;
    order.amountTotal = "60.0";
    order.partnerId = false;
    order.creationDate = "2024-03-05 00:30:00";
    order.amountReturn = -1e-7;
    order.configId = "3";

    OrderModel model;
    model.configId = "3";
    model.sessionId = -12;
    model.orders = std::vector<Order>{order};
    model.customer = customer;
    model.syncStatus = "unsync";
    return model;
}

TEST(OrderModel, ContentTextReadsBackEqual) {
    // The empty model goes through the same check: its fields are written as null and must come
    // back absent, not as empty texts or lists.
    for (const OrderModel& model : {fullOrderModel(), OrderModel{}}) {
        const std::string content = dumpJson(model.toJson());
        EXPECT_EQ(OrderModel::fromJson(Json::parse(content)), model) << content;
    }
}

TEST(OrderModel, AbsentFieldsAreWrittenAsNull) {
    // An absent field keeps its key and its place in the text, so the set of keys does not depend
    // on what is filled in.
    EXPECT_EQ(dumpJson(OrderModel{}.toJson()),
              R"({"config_id":null,"session_id":null,"orders":null,"customer":null,)"
              R"("sync_status":null})");
    EXPECT_EQ(dumpJson(Order{}.toJson()),
              R"({"payment_ids":null,"payment_method_id":null,"paymentName":null,)"
              R"("username":null,"lines":null,"id":null,"name":null,"amount_paid":null,)"
              R"("amount_total":null,"partner_id":null,"creation_date":null,)"
              R"("amount_return":null,"config_id":null})");
}

TEST(OrderModel, ReadsStoredContentLeniently) {
    // What is tolerated: unknown keys (extra, qty_unused) are skipped, missing ones stay absent,
    // and fractions are cut toward zero, so 12.9 gives 12 and -2.7 gives -2, not -3. partner_id
    // takes a text as readily as a number or false.
    const OrderModel model = OrderModel::fromJson(
        Json::parse(R"({"config_id":"3","session_id":12.9,"customer":null,"extra":[1],)"
                    R"("orders":[{"partner_id":"x7","qty_unused":1,"lines":[{"qty":-2.7}]}]})"));
    EXPECT_FALSE(model.customer);
    EXPECT_EQ(model.sessionId, 12);
    EXPECT_FALSE(model.syncStatus);
    // Both conditions are needed before front() is called below; the size is looked at only if the
    // list is there.
    ASSERT_TRUE(model.orders && model.orders->size() == 1);
    EXPECT_EQ(model.orders->front().partnerId, "x7");
    EXPECT_EQ(model.orders->front().lines->front().qty, -2);
}

TEST(OrderModel, MalformedContentFailsNamingTheKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    // Types are not converted: a number is refused for config_id, and a text of digits for
    // session_id. 1e19 is a number but does not fit 64 bits. For [7] the element itself is at
    // fault, so the path ends at the index with no field after it. Deeper faults gather one part
    // for each level, as in orders[0].lines[1].qty, where the empty line before it reads fine.
    const Case cases[] = {
        {R"({"config_id":3})", "config_id"},
        {R"({"session_id":"12"})", "session_id"},
        {R"({"session_id":1e19})", "session_id"},
        {R"({"orders":{}})", "orders"},
        {R"({"orders":[7]})", "orders[0]"},
        {R"({"customer":"Ada"})", "customer"},
        {R"({"orders":[{"amount_total":60}]})", "orders[0].amount_total"},
        {R"({"orders":[{"lines":[{},{"qty":"3"}]}]})", "orders[0].lines[1].qty"},
        {R"({"orders":[{"payment_ids":[{"amount":"1"}]}]})", "orders[0].payment_ids[0].amount"},
        {R"({"orders":[{"payment_method_id":[{"payment_id":true}]}]})",
         "orders[0].payment_method_id[0].payment_id"},
    };
    for (const auto& c : cases) {
        try {
            OrderModel::fromJson(Json::parse(c.json));
            ADD_FAILURE() << c.json << " was read";
        } catch (const RecordError& error) {
            EXPECT_EQ(error.key(), c.key) << c.json;
        }
    }
    // Kept out of the table because there is no key to name when the outermost value is not an
    // object.
    EXPECT_THROW(OrderModel::fromJson(Json::array()), RecordError);
}

TEST(OrderData, ReadsAnOrdersRowAndWritesItBack) {
    // content is a text that itself holds JSON, not a nested object, so it must come back with its
    // quotes. creation_date is too large for 32 bits and has to survive digit for digit.
    const std::string row =
        R"({"id":4,"name":"kvel 0012-001-1709651045000000","creation_date":1709651045000000,)"
        R"("status":"unsync","content":"{}"})";
    const OrderData data = OrderData::fromJson(Json::parse(row));
    EXPECT_EQ(data.creationDate, 1709651045000000);
    EXPECT_EQ(dumpJson(data.toJson()), row);
    // A row with nothing filled in also survives being written and read again.
    EXPECT_EQ(OrderData::fromJson(OrderData{}.toJson()), OrderData{});
    // The same digits given as text are refused, not converted.
    EXPECT_THROW(OrderData::fromJson(Json::parse(R"({"creation_date":"1709651045000000"})")),
                 RecordError);
}

}  // namespace
}  // namespace pos
