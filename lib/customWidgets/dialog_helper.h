#pragma once

namespace pos {

class Navigator;

class DialogHelper {
  public:
    static constexpr const char* kPleaseWait = "Please wait";

    // Covers the top screen with the progress overlay: it takes every input and is closed only
    // by its caller, by popping the top route or replacing the whole stack.
    static void showProgressDialog(Navigator& navigator);
};

}  // namespace pos
