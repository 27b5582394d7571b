#pragma once

#include <cstdint>

#include "async/lifetime_guard.h"
#include "async/stream.h"
#include "async/task.h"
#include "flows/flow_services.h"
#include "models/balanceModel/cash_open.h"
#include "models/loginModel/login_response.h"
#include "models/loginModel/pos_config.h"
#include "networking/response.h"
#include "providers/category_provider.h"

namespace pos {

// The shop list: fetches the shops offered to the agent. The steps of a session start at the
// chosen one (its session, cashiers, payment methods, price lists, cash-open data and
// categories) are here too.
class ShopSelectionBloc {
  public:
    explicit ShopSelectionBloc(FlowServices services);
    ~ShopSelectionBloc() { dispose(); }
    ShopSelectionBloc(const ShopSelectionBloc&) = delete;
    ShopSelectionBloc& operator=(const ShopSelectionBloc&) = delete;

    Stream<Response<LoginResponse>>& stream() { return stream_; }

    // The shop list.
    Task<void> callTheAPI();
    void handleResponse(LoginResponse reply);

    void dispose() { stream_.close(); }

    // The steps of the session start (the day flow runs them). They take their services by
    // value: the ones not waited for run on after the shop list and its flow are gone.
    static Task<void> getSession(FlowServices services, std::int64_t shopId);
    static Task<void> getPaymentMethod(FlowServices services, std::int64_t shopId);
    static Task<void> getPriceListData(FlowServices services, std::int64_t shopId,
                                       CategoryProvider& categories);
    static Task<CashOpen> getCashOpenData(FlowServices services, std::int64_t shopId);
    // The page at the offset; the following pages are issued in turn, not waited for. The
    // categories are read again once the last page is in.
    static Task<void> getCategories(FlowServices services, std::int64_t shopId, std::int64_t offset,
                                    CategoryProvider& categories);

  private:
    FlowServices services_;
    Stream<Response<LoginResponse>> stream_;
    LifetimeGuard guard_;
};

}  // namespace pos
