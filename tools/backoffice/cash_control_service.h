#pragma once

#include <cstdint>
#include <string>

#include "agent.h"
#include "api_reply.h"
#include "api_request.h"

namespace pos::backoffice {

class Database;
struct ShopSession;

// Opening and closing cash counts of a shop's session, and what the drawer should hold.
class CashControlService {
  public:
    explicit CashControlService(Database& db);

    ApiReply openingState(const Agent& agent, std::int64_t shopId, const ApiRequest& request);
    ApiReply open(std::int64_t shopId, const ApiRequest& request);
    ApiReply closingState(const Agent& agent, std::int64_t shopId, const ApiRequest& request);
    ApiReply close(std::int64_t shopId, const ApiRequest& request);

  private:
    struct Takings;
    Takings takings(const ShopSession& session);
    nlohmann::ordered_json coinList();
    // The "coins" member of a count: an object of denomination id to quantity, or false.
    std::string readCoins(const nlohmann::json& body);

    Database& db_;
};

}  // namespace pos::backoffice
