#include "screens/dashboard/connection_monitor.h"

namespace pos {
namespace {

class NetworkConnectionMonitor : public ConnectionMonitor {
  public:
    // The shared monitor is GIO's; take a reference of our own (get_default() takes one it
    // was never given, and each dashboard gone would drop one from GIO's monitor).
    NetworkConnectionMonitor() : monitor_(Glib::wrap(g_network_monitor_get_default(), true)) {
        changed_ = monitor_->signal_network_changed().connect(
            [this](bool available) { report(available); });
    }
    ~NetworkConnectionMonitor() override { changed_.disconnect(); }

  private:
    Glib::RefPtr<Gio::NetworkMonitor> monitor_;
    sigc::connection changed_;
};

}  // namespace

std::shared_ptr<ConnectionMonitor> ConnectionMonitor::system() {
    return std::make_shared<NetworkConnectionMonitor>();
}

}  // namespace pos
