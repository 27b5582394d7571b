#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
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
// keys closer together than the gap and ends it with Enter; a person types slower. Keys are
// held while they could still be a scan, then either reported as one code or handed on, in
// order, as ordinary typing. Keys typed into a text field are never held: a scan there fills
// the field.
class ScanBurst {
  public:
    struct Thresholds {
        std::chrono::milliseconds maxKeyGap{30};
        std::size_t minLength = 4;

        static Thresholds fromSettings(const Settings& settings);
    };
    // Delivers one held key to the normal keyboard handling.
    using HandOn = std::function<void()>;

    ScanBurst(Clock& clock, Thresholds thresholds, std::function<void(std::string)> onScan);
    ScanBurst(const ScanBurst&) = delete;
    ScanBurst& operator=(const ScanBurst&) = delete;

    // Takes one key press; handOn runs when (and only if) the key turns out to be typing.
    void feed(const ScanKey& key, HandOn handOn);
    // Hands on every held key now.
    void flush();

    bool holding() const { return !held_.empty(); }

  private:
    bool tooLate(std::uint32_t timeMs) const;
    void hold(HandOn handOn, std::uint32_t timeMs);
    // Ends the burst: the held keys, for handing on or dropping.
    std::vector<HandOn> takeHeld();

    Clock& clock_;
    Thresholds thresholds_;
    std::function<void(std::string)> onScan_;
    std::vector<HandOn> held_;
    std::string code_;
    std::size_t length_ = 0;
    std::uint32_t lastMs_ = 0;
    Timer flushTimer_;
};

}  // namespace pos
