#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "async/clock.h"
#include "flows/dashboard/scan_burst_logic.h"

namespace pos {

// Owns the physical keyboard of the selling window. A barcode scanner types fast and ends with
// Enter: such a burst, while scans are allowed and no text field has focus, becomes a scan.
// Every other key goes to the screens that plugged in (the cart's number pad), else on to the
// window as usual.
class KeyRouter {
  public:
    // A screen's key handler; true when it used the key.
    using KeyHandler = std::function<bool(const GdkEventKey&)>;

    KeyRouter(Gtk::Window& window, Clock& clock, ScanBurst::Thresholds thresholds,
              std::function<bool()> scanAllowed, std::function<void(std::string)> onScan);
    ~KeyRouter();
    KeyRouter(const KeyRouter&) = delete;
    KeyRouter& operator=(const KeyRouter&) = delete;

    // The router of the widget's window, or null.
    static KeyRouter* of(const Gtk::Widget& widget);

    // Plugs a handler in until the connection is disconnected. Handlers are asked in the order
    // they plugged in, until one uses the key.
    sigc::connection connectKeys(KeyHandler handler);

  private:
    using HeldEvent = std::shared_ptr<GdkEvent>;

    bool onKeyPress(GdkEventKey* event);
    bool textFieldFocused() const;
    // A key that turned out to be typing, after it was held back.
    void handOnLater(const HeldEvent& event);

    struct FirstThatUses {
        using result_type = bool;
        template <typename Iterator>
        bool operator()(Iterator first, Iterator last) const {
            for (; first != last; ++first) {
                if (*first) {
                    return true;
                }
            }
            return false;
        }
    };

    Gtk::Window& window_;
    std::function<bool()> scanAllowed_;
    ScanBurst burst_;
    sigc::signal<bool(const GdkEventKey&)>::accumulated<FirstThatUses> keys_;
    sigc::connection keyPress_;
    bool replaying_ = false;
    // The key being fed, and whether it was handed on at once.
    std::uint64_t feeding_ = 0;
    std::uint64_t nextKey_ = 1;
    bool handedOnNow_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pos
