#pragma once

#include "api_reply.h"
#include "api_request.h"

namespace pos::backoffice {

class Database;

// Orders synced from the till, stored once per order id.
class OrderService {
  public:
    explicit OrderService(Database& db);

    ApiReply sync(const ApiRequest& request);

  private:
    Database& db_;
};

}  // namespace pos::backoffice
