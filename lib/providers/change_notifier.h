#pragma once

#include <sigc++/sigc++.h>

#include "async/lifetime_guard.h"

namespace pos {

// A shared state object: screens connect to signalChanged() and refresh what depends on it.
class ChangeNotifier {
  public:
    virtual ~ChangeNotifier() = default;
    sigc::signal<void()>& signalChanged() { return changed_; }

    // Work that runs on by itself (a download's later pages) checks this before it touches the
    // object: the root may have been closed meanwhile.
    LifetimeGuard::Token alive() const { return guard_.token(); }

  protected:
    void notifyListeners() { changed_.emit(); }

  private:
    sigc::signal<void()> changed_;
    LifetimeGuard guard_;
};

}  // namespace pos
