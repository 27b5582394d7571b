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
// Enter: such a burst becomes a scan, and one that lost its Enter or was cut in two is dropped
// as a broken scan. Every other key goes to the screens that plugged in (the cart's number
// pad), else on to the window as usual.
class KeyRouter {
  public:
    // A screen's key handler; true when it used the key.
    using KeyHandler = std::function<bool(const GdkEventKey&)>;
    // Where the screen on top looks for scans: nowhere, outside its text fields (a scan into a
    // field fills it), or everywhere (a screen whose fields must never take a scan).
    enum class ScanWatch { off, outsideTextFields, everywhere };

    KeyRouter(Gtk::Window& window, Clock& clock, ScanBurst::Thresholds thresholds,
              std::function<ScanWatch()> scanWatch, ScanBurst::Report onScan,
              ScanBurst::Report onBroken);
    ~KeyRouter();
    KeyRouter(const KeyRouter&) = delete;
    KeyRouter& operator=(const KeyRouter&) = delete;

    // The router of the widget's window, or null.
    static KeyRouter* of(const Gtk::Widget& widget);

    // Plugs a handler in until the connection is disconnected. Handlers are asked in the order
    // they plugged in, until one uses the key.
    sigc::connection connectKeys(const KeyHandler& handler);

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
    std::function<ScanWatch()> scanWatch_;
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
