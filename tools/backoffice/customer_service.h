#pragma once

#include <cstdint>

#include "api_reply.h"
#include "api_request.h"
#include "ordered_ids.h"

namespace pos::backoffice {

class Database;

// The customer list, and customers created or changed at the till.
class CustomerService {
  public:
    CustomerService(Database& db, bool omitTotals);

    ApiReply list(const ApiRequest& request);
    ApiReply create(const ApiRequest& request);
    ApiReply update(std::int64_t customerId, const ApiRequest& request);

  private:
    Database& db_;
    bool omitTotals_;
    OrderedIds customerIds_;
};

}  // namespace pos::backoffice
