#pragma once

#include <sigc++/sigc++.h>

namespace pos {

// A shared state object: screens connect to signalChanged() and refresh what depends on it.
class ChangeNotifier {
  public:
    virtual ~ChangeNotifier() = default;
    sigc::signal<void()>& signalChanged() { return changed_; }

  protected:
    void notifyListeners() { changed_.emit(); }

  private:
    sigc::signal<void()> changed_;
};

}  // namespace pos
