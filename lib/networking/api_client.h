#pragma once

#include <string>

#include "async/task.h"
#include "models/balanceModel/cash_close.h"
#include "models/balanceModel/cash_open.h"
#include "models/category/category_response.h"
#include "models/common/base_model.h"
#include "models/customer/add_customer_response.h"
#include "models/customer/customer_response.h"
#include "models/loginModel/login_response.h"
#include "models/loginModel/session.h"
#include "models/payment/payment_response.h"
#include "models/pricelist/price_list_response.h"
#include "models/product/product_response.h"
#include "models/product/uom_response.h"
#include "models/splash/splash_response.h"

namespace pos {

// The server API, one operation per endpoint. Ids and offsets travel as text; bodies are the
// JSON text the caller built. Each operation fails with HttpError when no reply came and with
// ApiError when the reply is not a usable one (status outside 2xx, no body, not a JSON object,
// or not the operation's record).
class APIClient {
  public:
    virtual ~APIClient() = default;

    virtual Task<SplashResponse> splashData() = 0;
    // The cashier's credentials travel in the "Login" header.
    virtual Task<BaseModel> loginPage() = 0;
    virtual Task<LoginResponse> shopData() = 0;
    virtual Task<Session> shopSession(std::string configId) = 0;
    virtual Task<CategoryResponse> getCategories(std::string configId, std::string offset) = 0;
    virtual Task<PriceListResponse> getPriceListData(std::string configId) = 0;
    virtual Task<PaymentResponse> payments(std::string configId) = 0;
    virtual Task<ProductResponse> getProducts(std::string configId, std::string offset) = 0;
    virtual Task<UOMResponse> getUOM(std::string configId) = 0;
    virtual Task<CustomerResponse> getCustomers(std::string configId, std::string offset) = 0;
    virtual Task<AddCustomerResponse> createCustomer(std::string body) = 0;
    virtual Task<AddCustomerResponse> editCustomer(std::string customerId, std::string body) = 0;
    // Only the head of the reply is meaningful.
    virtual Task<LoginResponse> orderSync(std::string body) = 0;
    virtual Task<CashOpen> getCashOpen(std::string shopId) = 0;
    virtual Task<BaseModel> setCashOpen(std::string shopId, std::string body) = 0;
    virtual Task<CashClose> getCashClose(std::string shopId) = 0;
    virtual Task<BaseModel> setCashClose(std::string shopId, std::string body) = 0;
};

}  // namespace pos
