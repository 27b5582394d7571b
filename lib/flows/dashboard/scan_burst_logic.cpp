#include "flows/dashboard/scan_burst_logic.h"

#include <glib.h>

#include <utility>

namespace pos {

ScanBurst::Thresholds ScanBurst::Thresholds::fromSettings(const Settings& settings) {
    return {std::chrono::milliseconds(settings.scannerMaxKeyGapMs),
            static_cast<std::size_t>(settings.scannerMinLength)};
}

ScanBurst::ScanBurst(Clock& clock, Thresholds thresholds, std::function<void(std::string)> onScan)
    : clock_(clock), thresholds_(thresholds), onScan_(std::move(onScan)) {}

// Event timestamps wrap after 49 days; the unsigned difference still measures the gap.
bool ScanBurst::tooLate(std::uint32_t timeMs) const {
    return std::chrono::milliseconds(timeMs - lastMs_) > thresholds_.maxKeyGap;
}

void ScanBurst::feed(const ScanKey& key, HandOn handOn) {
    if (key.textFieldFocused || key.command) {
        flush();
        handOn();
        return;
    }
    if (holding() && tooLate(key.timeMs)) {
        flush();
    }
    if (key.enter) {
        if (length_ >= thresholds_.minLength) {
            std::string code = std::move(code_);
            takeHeld();
            onScan_(std::move(code));
            return;
        }
        flush();
        handOn();
        return;
    }
    // Keys that type nothing (Shift before a capital) are held with the burst but add nothing.
    if (key.character != 0) {
        char utf8[6];
        code_.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(key.character, utf8)));
        ++length_;
    }
    hold(std::move(handOn), key.timeMs);
}

void ScanBurst::hold(HandOn handOn, std::uint32_t timeMs) {
    held_.push_back(std::move(handOn));
    lastMs_ = timeMs;
    // Keys still waiting in the loop's queue must not be cut off by the timer, so it allows
    // twice the gap; the timestamps decide what is a scan, the timer only ends the wait.
    flushTimer_ = clock_.schedule(2 * thresholds_.maxKeyGap, [this] { flush(); });
}

std::vector<ScanBurst::HandOn> ScanBurst::takeHeld() {
    flushTimer_.cancel();
    code_.clear();
    length_ = 0;
    return std::exchange(held_, {});
}

void ScanBurst::flush() {
    for (auto& handOn : takeHeld()) {
        handOn();
    }
}

}  // namespace pos
