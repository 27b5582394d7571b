/*
 * Passes GIO's "network-changed" signal on as signalChanged(). Each call of system() makes a new
 * monitor with a handler of its own, connected for as long as the object lives.
 */
#include "networking/connection_monitor.h"

#include <gio/gio.h>

namespace pos {
namespace {

class NetworkConnectionMonitor : public ConnectionMonitor {
  public:
    // The shared monitor is GIO's; hold a reference of our own while listening to it.
    NetworkConnectionMonitor()
        : monitor_(G_NETWORK_MONITOR(g_object_ref(g_network_monitor_get_default()))) {
        handler_ = g_signal_connect(monitor_, "network-changed", G_CALLBACK(&onChanged), this);
    }
    ~NetworkConnectionMonitor() override {
        // The handler holds a bare pointer to this object, so it must go first, while our
        // reference still keeps the GIO monitor alive.
        g_signal_handler_disconnect(monitor_, handler_);
        g_object_unref(monitor_);
    }
    // A copy would disconnect the same handler and drop the same reference a second time.
    NetworkConnectionMonitor(const NetworkConnectionMonitor&) = delete;
    NetworkConnectionMonitor& operator=(const NetworkConnectionMonitor&) = delete;

  private:
    static void onChanged(GNetworkMonitor*, gboolean available, gpointer self) {
        static_cast<NetworkConnectionMonitor*>(self)->report(available);
    }

    GNetworkMonitor* monitor_;
    gulong handler_ = 0;
};

}  // namespace

std::shared_ptr<ConnectionMonitor> ConnectionMonitor::system() {
    return std::make_shared<NetworkConnectionMonitor>();
}

}  // namespace pos
