#pragma once

#include <memory>
#include <optional>
#include <string>

#include "models/json_fields.h"
#include "networking/api_call.h"
#include "networking/api_client.h"
#include "networking/http_client.h"

namespace pos {

// The server API over one request's HttpClient: each operation is one request whose reply must
// be a JSON object of 2xx status that reads as the operation's record.
class APIClientImpl final : public APIClient, public std::enable_shared_from_this<APIClientImpl> {
  public:
    APIClientImpl(std::shared_ptr<HttpClient> client, std::string baseUrl)
        : client_(std::move(client)), baseUrl_(std::move(baseUrl)) {}

    // The operation's base URL when it is given (resolved against the client's own when
    // relative), else the client's own.
    static std::string _combineBaseUrls(const std::string& clientBaseUrl,
                                        const std::optional<std::string>& baseUrl);

    // Sends the call and completes with the reply's JSON object; fails with HttpError when no
    // reply came and with ApiError when the reply is not a usable one.
    Task<Json> fetchJson(ApiCall call);

    Task<SplashResponse> splashData() override;
    Task<BaseModel> loginPage() override;
    Task<LoginResponse> shopData() override;
    Task<Session> shopSession(std::string configId) override;
    Task<CategoryResponse> getCategories(std::string configId, std::string offset) override;
    Task<PriceListResponse> getPriceListData(std::string configId) override;
    Task<PaymentResponse> payments(std::string configId) override;
    Task<ProductResponse> getProducts(std::string configId, std::string offset) override;
    Task<UOMResponse> getUOM(std::string configId) override;
    Task<CustomerResponse> getCustomers(std::string configId, std::string offset) override;
    Task<AddCustomerResponse> createCustomer(std::string body) override;
    Task<AddCustomerResponse> editCustomer(std::string customerId, std::string body) override;
    Task<LoginResponse> orderSync(std::string body) override;
    Task<CashOpen> getCashOpen(std::string shopId) override;
    Task<BaseModel> setCashOpen(std::string shopId, std::string body) override;
    Task<CashClose> getCashClose(std::string shopId) override;
    Task<BaseModel> setCashClose(std::string shopId, std::string body) override;

  private:
    template <typename Record>
    Task<Record> read(ApiCall call);

    std::shared_ptr<HttpClient> client_;
    std::string baseUrl_;
};

}  // namespace pos
