#include "customWidgets/failure_bar.h"

#include "flows/request_messages.h"

namespace pos {

FailureBar::FailureBar(const std::string& name) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12) {
    set_name(name + "Bar");
    get_style_context()->add_class("pos-failure-bar");
    message_.set_xalign(0);
    message_.set_line_wrap(true);
    texts_.pack_start(message_, Gtk::PACK_SHRINK);
    reason_.set_name(name + "Reason");
    reason_.set_xalign(0);
    reason_.set_line_wrap(true);
    reason_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    reason_.set_selectable(true);
    reason_.get_style_context()->add_class("pos-error-reason");
    texts_.pack_start(reason_, Gtk::PACK_SHRINK);
    pack_start(texts_, Gtk::PACK_EXPAND_WIDGET);
    retryButton_.set_label(kRetry);
    retryButton_.set_name(name + "Retry");
    retryButton_.signal_clicked().connect([this] {
        hide();
        retry_.emit();
    });
    pack_start(retryButton_, Gtk::PACK_SHRINK);
    texts_.show_all();
    retryButton_.show();
    set_no_show_all(true);
}

void FailureBar::showFailure(const std::string& message, const std::string& reason, bool canRetry) {
    message_.set_text(message);
    reason_.set_text(reason);
    reason_.set_visible(!reason.empty());
    retryButton_.set_visible(canRetry);
    show();
}

}  // namespace pos
