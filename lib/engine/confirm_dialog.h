#pragma once

#include <string>

#include "async/task.h"

namespace pos {

class Navigator;

// The texts of a yes-or-cancel question.
struct ConfirmQuestion {
    std::string name;
    std::string title;
    std::string content;
    std::string cancel;
    std::string yes;
};

// Asks the question in an in-window dialog over the top screen, with an outlined cancel and a
// filled yes button. True only for yes; cancel, a tap beside the dialog and Escape are no.
Task<bool> confirm(Navigator& navigator, ConfirmQuestion question);

}  // namespace pos
