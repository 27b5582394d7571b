#pragma once

#include <sigc++/sigc++.h>

#include <functional>
#include <memory>
#include <vector>

#include "async/lifetime_guard.h"
#include "flows/keyboard/shortcut_table.h"

namespace pos {

class ScreenContext;

// A page of the till. The navigator hands it the root's context when it is shown and takes it
// back when the page is removed; every idle job, timer, signal and pending callback the screen
// started through these helpers ends then, so nothing of a removed screen runs on.
class Screen {
  public:
    Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    virtual ~Screen();

    bool attached() const { return context_ != nullptr; }

    // Whether back, Escape and the mouse's back button may close the screen now.
    virtual bool canGoBack() const { return true; }
    // Lets the screen use a back press itself (closing a panel or a search); true when it did.
    virtual bool onBack() { return false; }

    // A shortcut key pressed while the screen is on top; true when the screen took the step.
    virtual bool onShortcut(ShortcutAction) { return false; }

    // What a barcode scanned while the screen is on top does. A scanner's burst of keys never
    // reaches a screen that uses or refuses scans as typing.
    enum class ScanUse { none, addToCart, refuse };
    virtual ScanUse scanUse() const { return ScanUse::none; }

    // Called by the navigator, and by a screen for the screens it holds inside itself.
    void attach(ScreenContext& context);
    void detach();

  protected:
    // Only while attached: every callback of the screen ends when it is detached.
    ScreenContext& context() const { return *context_; }

    // Builds what needs the root's services and state.
    virtual void onAttached() {}
    // Called while the context is still there, before everything the screen started ends.
    virtual void onDetached() {}

    // A token that dies when the screen is detached or destroyed.
    LifetimeGuard::Token alive() const { return guard_->token(); }
    // Runs the job once on a later turn of the main loop, unless the screen is detached first.
    void afterFrame(std::function<void()> job);
    // Keeps the connection open until the screen is detached.
    void keep(sigc::connection connection);
    // Attaches a screen held inside this one; it is detached with this one.
    void attachChild(Screen& child);

  private:
    void release();

    ScreenContext* context_ = nullptr;
    std::unique_ptr<LifetimeGuard> guard_ = std::make_unique<LifetimeGuard>();
    std::vector<sigc::connection> connections_;
    std::vector<Screen*> children_;
};

}  // namespace pos
