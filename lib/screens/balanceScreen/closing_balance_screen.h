#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "customWidgets/app_bar.h"
#include "customWidgets/cash_count_dialogs.h"
#include "engine/screen.h"
#include "models/balanceModel/cash_close.h"
#include "models/balanceModel/cash_close_body.h"

namespace pos {

class ClosingBalanceState;

// The closing cash count that ends the session: what the session took per payment method, the
// counted cash, and the choice to close the session or keep it open. Its count lives in the
// root's ClosingBalanceState for the whole run.
class ClosingBalanceScreen : public Gtk::Box, public Screen {
  public:
    // Supplied by the screen that opens it.
    struct Steps {
        std::function<void(CashCloseBody)> closeSession;
        std::function<void()> keepOpen;
    };

    ClosingBalanceScreen(CashClose reply, std::int64_t configId, Steps steps);

    // The "close" action of the dashboard and the cart page: `busy` marks the opener while the
    // close data is fetched for `configId` (CONFIG_ID read now when absent), then the screen
    // opens over the opener with the steps below. Nothing opens when no reply came.
    static Task<void> open(ScreenContext& context, LifetimeGuard::Token opener,
                           std::optional<std::int64_t> configId, std::function<void(bool)> busy);
    // Posts the count under the progress overlay; the server's message on black; a new shop
    // list in place of every screen once the session is closed, the screen as it was otherwise.
    static Task<void> closeSessionStep(ScreenContext& context, LifetimeGuard::Token opener,
                                       std::int64_t configId, CashCloseBody body);
    // A new shop list in place of every screen; nothing is sent.
    static void keepSessionOpen(ScreenContext& context);

  protected:
    void onAttached() override;
    void on_size_allocate(Gtk::Allocation& allocation) override;

  private:
    void build();
    void buildSummary(Gtk::Box& into);
    void buildTable(Gtk::Box& into);
    void refresh();
    void print();
    // Closing cannot be undone: the cashier confirms the counted, expected and difference.
    Task<void> confirmClose();

    CashClose reply_;
    std::int64_t configId_;
    Steps steps_;
    ClosingBalanceState* state_ = nullptr;
    // Each of the two session buttons is this share of the window's width.
    static constexpr double kActionShare = 1 / 2.2;
    int actionWidth_ = 0;

    AppBar appBar_;
    Gtk::Button printButton_;
    Gtk::ScrolledWindow scroll_;
    Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 16};
    CashField counted_;
    Gtk::Button countButton_;
    Gtk::Label difference_;
    NotesField notes_;
    Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 16};
    Gtk::Button closeSession_;
    Gtk::Button keepOpen_;
    Gtk::Button continueSelling_;
};

}  // namespace pos
