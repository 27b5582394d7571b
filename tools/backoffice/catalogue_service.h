#pragma once

#include "api_reply.h"
#include "api_request.h"
#include "ordered_ids.h"

namespace pos::backoffice {

class Database;

// Categories, products, units, price lists and payment methods of a shop.
class CatalogueService {
  public:
    // omitTotals leaves "category_count" and "product_count" out of the paged replies.
    CatalogueService(Database& db, bool omitTotals);

    ApiReply categories(const ApiRequest& request);
    ApiReply products(const ApiRequest& request);
    ApiReply units(const ApiRequest& request);
    ApiReply priceLists(const ApiRequest& request);
    ApiReply paymentMethods(const ApiRequest& request);

  private:
    Database& db_;
    bool omitTotals_;
    OrderedIds productIds_;
};

}  // namespace pos::backoffice
