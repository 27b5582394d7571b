#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

namespace pos {

// The texts of a yes-or-cancel question.
struct ConfirmDialogTexts {
    std::string name;
    std::string title;
    std::string content;
    std::string cancel;
    std::string yes;
};

// An in-window question with an outlined cancel and a filled yes button, for the navigator's
// modal layer. Cancel closes it; yes closes it and then runs the action.
std::unique_ptr<Gtk::Widget> confirmDialog(const ConfirmDialogTexts& texts,
                                           std::function<void()> onYes);

}  // namespace pos
