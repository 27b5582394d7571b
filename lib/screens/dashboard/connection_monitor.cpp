#include "screens/dashboard/connection_monitor.h"

namespace pos {
namespace {

class NetworkConnectionMonitor : public ConnectionMonitor {
  public:
    NetworkConnectionMonitor() : monitor_(Gio::NetworkMonitor::get_default()) {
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
