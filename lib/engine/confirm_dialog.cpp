/*
 * Builds a modal question from GTK widgets, pushes it on the navigator and waits for its route to
 * close. The buttons don't resume the waiting coroutine themselves: each pops the route with an
 * Answer wrapped in std::any, and ask unwraps that value once the push completes. confirm narrows
 * the same path to a bool.
 */
#include "engine/confirm_dialog.h"

#include <any>
#include <memory>
#include <utility>

#include "engine/navigator.h"

namespace pos {
namespace {

Gtk::Label& styledLabel(const std::string& text, const char* name, const char* css) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_name(name);
    label->set_xalign(0.0F);
    label->set_line_wrap(true);
    label->get_style_context()->add_class(css);
    return *label;
}

Gtk::Button& dialogButton(const std::string& text, const char* name, const char* css) {
    auto* button = Gtk::make_managed<Gtk::Button>(text);
    button->set_name(name);
    // The widget name is an identifier for styles and lookup, so the accessible name is set apart,
    // to the text the user sees.
    button->get_accessible()->set_name(text);
    button->get_style_context()->add_class(css);
    return *button;
}

std::unique_ptr<Gtk::Widget> questionDialog(const ConfirmQuestion& question, Navigator& navigator) {
    auto dialog = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    dialog->set_name(question.name);
    dialog->get_style_context()->add_class("pos-dialog");
    dialog->set_halign(Gtk::ALIGN_CENTER);
    dialog->set_valign(Gtk::ALIGN_CENTER);
    dialog->pack_start(styledLabel(question.title, "dialogTitle", "pos-dialog-title"),
                       Gtk::PACK_SHRINK);
    dialog->pack_start(styledLabel(question.content, "dialogContent", "pos-dialog-content"),
                       Gtk::PACK_SHRINK);

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    buttons->set_halign(Gtk::ALIGN_END);
    auto& cancel = dialogButton(question.cancel, "dialogCancel", "pos-outlined-button");
    auto& yes = dialogButton(question.yes, "dialogYes", "pos-accent-button");
    // The handlers hold the navigator by reference, so it must outlive the dialog. The popped
    // value has to be exactly an Answer, or ask can't read it back.
    cancel.signal_clicked().connect([&navigator] { navigator.pop(std::any(Answer::cancel)); });
    yes.signal_clicked().connect([&navigator] { navigator.pop(std::any(Answer::yes)); });
    // Enter answers yes; Tab reaches cancel and Escape is no.
    yes.signal_map().connect([&yes] { yes.grab_focus(); });
    buttons->pack_start(cancel, Gtk::PACK_SHRINK);
    if (!question.other.empty()) {
        auto& other = dialogButton(question.other, "dialogOther", "pos-outlined-button");
        other.signal_clicked().connect([&navigator] { navigator.pop(std::any(Answer::other)); });
        buttons->pack_start(other, Gtk::PACK_SHRINK);
    }
    buttons->pack_start(yes, Gtk::PACK_SHRINK);
    dialog->pack_start(*buttons, Gtk::PACK_SHRINK);
    dialog->show_all();
    return dialog;
}

}  // namespace

Task<Answer> ask(Navigator& navigator, ConfirmQuestion question) {
    auto closing = navigator.push(questionDialog(question, navigator), RouteOptions{.modal = true});
    const std::any answer = co_await closing;
    // The pointer form of any_cast gives null instead of throwing when the route closed with no
    // value or one of another type; that counts as cancel.
    const Answer* given = std::any_cast<Answer>(&answer);
    co_return given ? *given : Answer::cancel;
}

// Answer::other gives false here, just as cancel does.
Task<bool> confirm(Navigator& navigator, ConfirmQuestion question) {
    auto asking = ask(navigator, std::move(question));
    co_return co_await asking == Answer::yes;
}

}  // namespace pos
