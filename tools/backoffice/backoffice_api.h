#pragma once

#include <string>

#include "api_reply.h"
#include "api_request.h"
#include "cash_control_service.h"
#include "catalogue_service.h"
#include "customer_service.h"
#include "endpoint.h"
#include "login_verifier.h"
#include "order_service.h"
#include "shop_service.h"

namespace pos::backoffice {

class Database;

// Answers one API request: checks the API credential and the cashier's login, then hands the
// request to the service that owns the endpoint.
class BackofficeApi {
  public:
    BackofficeApi(Database& db, std::string apiCredential, bool omitTotals);

    ApiReply handle(const Endpoint& endpoint, const ApiRequest& request);

  private:
    bool credentialMatches(const ApiRequest& request) const;
    ApiReply dispatch(const Endpoint& endpoint, const ApiRequest& request);
    ApiReply splash(const ApiRequest& request);
    ApiReply login(const ApiRequest& request);

    Database& db_;
    std::string apiCredential_;
    LoginVerifier logins_;
    ShopService shops_;
    CatalogueService catalogue_;
    CustomerService customers_;
    OrderService orders_;
    CashControlService cash_;
};

}  // namespace pos::backoffice
