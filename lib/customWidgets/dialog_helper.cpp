#include "customWidgets/dialog_helper.h"

#include "customWidgets/lottie_view.h"
#include "customWidgets/text_view.h"
#include "engine/navigator.h"
#include "engine/screen_context.h"
#include "flows/balanceScreen/cash_control_bloc.h"
#include "flows/balanceScreen/closing_balance_state.h"
#include "flows/balanceScreen/opening_balance_state.h"

namespace pos {
namespace {

constexpr int kBoxSize = 120;

std::unique_ptr<Gtk::Widget> progressBox() {
    auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    box->set_name("progressDialog");
    box->get_style_context()->add_class("pos-progress-box");
    box->set_size_request(kBoxSize, kBoxSize);
    box->set_halign(Gtk::ALIGN_CENTER);
    box->set_valign(Gtk::ALIGN_CENTER);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    content->set_valign(Gtk::ALIGN_CENTER);
    content->set_vexpand(true);
    auto* animation = Gtk::make_managed<LottieView>("assets/lottie/loading.json", 50, 50);
    animation->set_halign(Gtk::ALIGN_CENTER);
    content->pack_start(*animation, Gtk::PACK_SHRINK);
    content->pack_start(
        *Gtk::make_managed<TextView>(DialogHelper::kPleaseWait,
                                     TextView::Options{.alignment = BoxAlignment::center(),
                                                       .textColor = 0x8A000000,
                                                       .textAlign = TextAlign::center,
                                                       .name = "pleaseWaitText"}),
        Gtk::PACK_SHRINK);
    box->pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
    box->get_accessible()->set_name(DialogHelper::kPleaseWait);
    box->show_all();
    return box;
}

}  // namespace

void DialogHelper::showProgressDialog(Navigator& navigator) {
    issue(navigator.push(progressBox(), RouteOptions{.modal = true,
                                                     .barrierColor = 0x4D000000,
                                                     .barrierDismissible = false,
                                                     .fadeIn = std::chrono::milliseconds(50)}));
}

void DialogHelper::openingBalanceDialog(ScreenContext& context, const CashOpen& cashOpen,
                                        std::int64_t configId,
                                        OpeningBalanceDialog::Submit submit) {
    context.read<OpeningBalanceState>().openingBalanceDialog(cashOpen, configId);
    issue(context.navigator().push(std::make_unique<OpeningBalanceDialog>(std::move(submit)),
                                   RouteOptions{.modal = true, .barrierDismissible = false}));
}

void DialogHelper::qtyDialog(ScreenContext& context, CountingDialog::Which which) {
    CashCount& count = which == CountingDialog::Which::opening
                           ? static_cast<CashCount&>(context.read<OpeningBalanceState>())
                           : static_cast<CashCount&>(context.read<ClosingBalanceState>());
    count.startCounting();
    issue(context.navigator().push(std::make_unique<CountingDialog>(which),
                                   RouteOptions{.modal = true}));
}

void DialogHelper::clearData(ScreenContext& context) {
    context.read<OpeningBalanceState>().clearData();
}

Task<void> DialogHelper::submitOpening(ScreenContext& context, LifetimeGuard::Token opener,
                                       CashOpenBody body) {
    auto& navigator = context.navigator();
    showProgressDialog(navigator);
    auto sending = CashControlBloc::submitOpening(
        context.flows(), context.read<OpeningBalanceState>().configId(), std::move(body));
    const auto reply = co_await sending;
    if (!opener) {
        co_return;
    }
    if (reply) {
        context.snackBars().removeCurrentSnackBar();
        context.showSnackBar(reply->message, SnackKind::black);
    }
    // The progress overlay, then the dialog beneath it once the server has the count.
    navigator.pop();
    if (reply && reply->success) {
        navigator.pop();
    }
}

}  // namespace pos
