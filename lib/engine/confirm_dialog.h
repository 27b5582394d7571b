#pragma once

#include <string>

#include "async/task.h"

namespace pos {

class Navigator;

// The texts of a yes-or-cancel question, with a third answer when `other` is set.
struct ConfirmQuestion {
    std::string name;
    std::string title;
    std::string content;
    std::string cancel;
    std::string yes;
    std::string other;
};

enum class Answer { cancel, yes, other };

// Asks the question in an in-window dialog over the top screen, with an outlined cancel (and
// other) and a filled yes button. Cancel, a tap beside the dialog and Escape answer cancel.
Task<Answer> ask(Navigator& navigator, ConfirmQuestion question);
// True only for yes.
Task<bool> confirm(Navigator& navigator, ConfirmQuestion question);

}  // namespace pos
