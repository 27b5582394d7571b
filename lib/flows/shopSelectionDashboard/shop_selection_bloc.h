#pragma once

#include <cstdint>
#include <optional>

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

// The shop list and the session start: fetches the shops offered to the agent, and for the
// chosen one its session, cashiers, payment methods, price lists, cash-open data and categories.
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

    // Completes once the session, the cash-open data and the first category page are in; false
    // when a waited step failed (what earlier steps stored stays) or a start is already running.
    Task<bool> saveShopIdAndGetSession(POSConfig config, CategoryProvider& categories);
    bool isStarting() const { return starting_; }
    // The cash-open data of the last session start.
    const std::optional<CashOpen>& cashOpen() const { return cashOpen_; }

    void dispose() { stream_.close(); }

    // The steps of the session start. They take their services by value: the ones not waited
    // for run on after the shop list and its flow are gone.
    static Task<void> getSession(FlowServices services, std::int64_t shopId);
    static Task<void> getPaymentMethod(FlowServices services, std::int64_t shopId);
    static Task<void> getPriceListData(FlowServices services, std::int64_t shopId,
                                       CategoryProvider& categories);
    static Task<CashOpen> getCashOpenData(FlowServices services, std::int64_t shopId);
    // The page at the offset; the following pages are issued in turn, not waited for. The
    // categories are read again once the last page is in.
    static Task<void> getCategories(FlowServices services, std::int64_t shopId, std::int64_t offset,
                                    CategoryProvider& categories);

    // Forgets the cashier: the preferences and the login key.
    Task<void> logout();

  private:
    FlowServices services_;
    Stream<Response<LoginResponse>> stream_;
    std::optional<CashOpen> cashOpen_;
    bool starting_ = false;
    LifetimeGuard guard_;
};

}  // namespace pos
