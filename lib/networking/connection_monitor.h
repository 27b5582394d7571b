#pragma once

#include <sigc++/sigc++.h>

#include <memory>

namespace pos {

// Tells when the network connection comes or goes.
class ConnectionMonitor {
  public:
    virtual ~ConnectionMonitor() = default;
    // Emitted with true when the till is connected again, false when it lost the connection.
    sigc::signal<void(bool)>& signalChanged() { return changed_; }

    // The desktop's network monitor.
    static std::shared_ptr<ConnectionMonitor> system();

  protected:
    void report(bool online) { changed_.emit(online); }

  private:
    sigc::signal<void(bool)> changed_;
};

}  // namespace pos
