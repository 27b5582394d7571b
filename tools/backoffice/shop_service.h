#pragma once

#include "agent.h"
#include "api_reply.h"
#include "api_request.h"

namespace pos::backoffice {

class Database;

// The shop list of an agent and the start (or resumption) of a shop's selling session.
class ShopService {
  public:
    explicit ShopService(Database& db);

    ApiReply shopList(const Agent& agent, const ApiRequest& request);
    ApiReply startSession(std::int64_t shopId, const ApiRequest& request);

  private:
    Database& db_;
};

}  // namespace pos::backoffice
