// Feeds arbitrary bytes to every record reader. Whatever a reader accepts is written back,
// read again and written again: the second reading must equal the first and the two texts must
// match. Input that is not JSON, is nested too deeply or does not fit a record must end in the
// parser's or the reader's error; anything else (a crash, another exception, a sanitizer report)
// is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "models/balanceModel/cash_close.h"
#include "models/balanceModel/cash_close_body.h"
#include "models/balanceModel/cash_open.h"
#include "models/balanceModel/cash_open_body.h"
#include "models/category/category_response.h"
#include "models/customer/add_customer_response.h"
#include "models/customer/customer_response.h"
#include "models/holdCart/hold_cart_model.h"
#include "models/json_fields.h"
#include "models/loginModel/login_response.h"
#include "models/loginModel/session.h"
#include "models/order/order_data.h"
#include "models/order/order_model.h"
#include "models/payment/payment_response.h"
#include "models/pricelist/price_list_response.h"
#include "models/product/product_response.h"
#include "models/product/uom_response.h"
#include "models/splash/splash_response.h"

namespace pos {
namespace {

[[noreturn]] void fail(const char* record, const std::string& first, const std::string& second) {
    std::fprintf(stderr, "%s does not read back what it wrote:\n%s\n%s\n", record, first.c_str(),
                 second.c_str());
    std::abort();
}

template <class Record>
void readAndWriteBack(const char* name, const Json& json) {
    Record record;
    try {
        record = Record::fromJson(json);
    } catch (const RecordError&) {
        return;
    }
    const std::string written = dumpJson(record.toJson());
    const Record reread = Record::fromJson(*parseJsonText(written));
    const std::string rewritten = dumpJson(reread.toJson());
    if (!(reread == record) || rewritten != written) {
        fail(name, written, rewritten);
    }
}

void writeCashBodies(const Json& json) {
    try {
        const CashOpen cashOpen = CashOpen::fromJson(json);
        const auto coins = cashOpen.availableCoins.value_or(std::vector<AvailableCoin>{});
        dumpJson(CashOpenBody{coins, cashOpen.openingCash.value_or(0.0), ""}.toJson());
        dumpJson(CashCloseBody{coins, cashOpen.openingCash.value_or(0.0)}.toJson());
    } catch (const RecordError&) {
    }
}

}  // namespace
}  // namespace pos

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pos;
    const std::optional<Json> parsed =
        parseJsonText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) {
        return 0;
    }
    const Json& json = *parsed;
#define POS_FUZZ_RECORD(Record) readAndWriteBack<Record>(#Record, json)
    // Session and reference records.
    POS_FUZZ_RECORD(BaseModel);
    POS_FUZZ_RECORD(LoginResponse);
    POS_FUZZ_RECORD(POSConfig);
    POS_FUZZ_RECORD(Currency);
    POS_FUZZ_RECORD(Session);
    POS_FUZZ_RECORD(Config);
    POS_FUZZ_RECORD(SplashResponse);
    POS_FUZZ_RECORD(Country);
    POS_FUZZ_RECORD(User);
    // Catalogue and customer records.
    POS_FUZZ_RECORD(Product);
    POS_FUZZ_RECORD(ProductResponse);
    POS_FUZZ_RECORD(UOMModel);
    POS_FUZZ_RECORD(UOMResponse);
    POS_FUZZ_RECORD(Category);
    POS_FUZZ_RECORD(CategoryResponse);
    POS_FUZZ_RECORD(PriceListResponse);
    POS_FUZZ_RECORD(PriceListItem);
    POS_FUZZ_RECORD(PricelistData);
    POS_FUZZ_RECORD(PaymentResponse);
    POS_FUZZ_RECORD(Payment);
    POS_FUZZ_RECORD(CustomerResponse);
    POS_FUZZ_RECORD(Customer);
    POS_FUZZ_RECORD(AddCustomerResponse);
    // Order records.
    POS_FUZZ_RECORD(OrderModel);
    POS_FUZZ_RECORD(Order);
    POS_FUZZ_RECORD(Line);
    POS_FUZZ_RECORD(PaymentIds);
    POS_FUZZ_RECORD(OrderData);
    // Cash-control records.
    POS_FUZZ_RECORD(CashOpen);
    POS_FUZZ_RECORD(AvailableCoin);
    POS_FUZZ_RECORD(CashClose);
    POS_FUZZ_RECORD(OrdersDetails);
    POS_FUZZ_RECORD(DefaultCashDetails);
    POS_FUZZ_RECORD(PaymentInput);
    POS_FUZZ_RECORD(OtherPaymentMethod);
    // Held carts.
    POS_FUZZ_RECORD(HoldCartModel);
#undef POS_FUZZ_RECORD
    writeCashBodies(json);
    return 0;
}
