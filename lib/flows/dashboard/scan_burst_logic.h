#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "async/clock.h"
#include "helper/settings.h"

namespace pos {

// One key press as the burst classifier sees it.
struct ScanKey {
    // What the key types; 0 for a key that types nothing (Shift, arrows).
    char32_t character = 0;
    bool enter = false;
    // The key event's own timestamp, in milliseconds.
    std::uint32_t timeMs = 0;
    bool textFieldFocused = false;
    // A key that commands rather than types (Escape, Tab, arrows, function keys): a scanner
    // never sends one, so it ends whatever is held and goes on at once.
    bool command = false;
};

// Tells a keyboard-wedge scanner from a person at the keyboard. A scanner types its code with
// keys closer together than the key gap, now and then one late key (a straggler, up to the
// straggler gap), and ends it with Enter; a person types slower. Keys are held while they could
// still be a scan, then reported as one code, handed on in order as ordinary typing, or, when
// they look like a scan that lost its Enter or was cut in two, dropped and reported as a broken
// scan: a scan's digits never become a quantity and its Enter never presses a button. Keys
// typed into a text field are never held: a scan there fills the field.
class ScanBurst {
  public:
    struct Thresholds {
        std::chrono::milliseconds maxKeyGap{30};
        std::chrono::milliseconds maxStraggler{100};
        std::size_t minLength = 4;

        static Thresholds fromSettings(const Settings& settings);
    };
    // Delivers one held key to the normal keyboard handling.
    using HandOn = std::function<void()>;
    using Report = std::function<void(std::string)>;

    ScanBurst(Clock& clock, Thresholds thresholds, Report onScan, Report onBroken);
    ScanBurst(const ScanBurst&) = delete;
    ScanBurst& operator=(const ScanBurst&) = delete;

    // Takes one key press; handOn runs when (and only if) the key turns out to be typing.
    void feed(const ScanKey& key, HandOn handOn);
    // Ends the held run now: typing is handed on, a broken scan dropped.
    void end();

    bool holding() const { return !held_.empty(); }

  private:
    bool gapAbove(std::uint32_t timeMs, std::chrono::milliseconds limit) const;
    // Most of the run's gaps are a machine's.
    bool machineMade() const { return fastGaps_ > 0 && fastGaps_ >= slowGaps_; }
    void hold(HandOn handOn, std::uint32_t timeMs);
    void handOnHeld();
    void dropAsBroken();
    // Ends the run: the held keys, for handing on or dropping.
    std::vector<HandOn> takeHeld();

    Clock& clock_;
    Thresholds thresholds_;
    Report onScan_;
    Report onBroken_;
    std::vector<HandOn> held_;
    std::string code_;
    std::size_t length_ = 0;
    int fastGaps_ = 0;
    int slowGaps_ = 0;
    std::uint32_t lastMs_ = 0;
    // The run follows closely on a broken scan: it is that scan's rest.
    bool afterBroken_ = false;
    std::optional<std::uint32_t> brokenAtMs_;
    Timer endTimer_;
};

}  // namespace pos
