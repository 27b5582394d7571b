#include "flows/dashboard/scan_burst_logic.h"

#include <glib.h>

#include <utility>

namespace pos {

namespace {

// How long after a broken scan its rest (a late Enter, the digits after a long gap) may come.
constexpr int kBrokenRestSpan = 4;

}  // namespace

ScanBurst::Thresholds ScanBurst::Thresholds::fromSettings(const Settings& settings) {
    return {std::chrono::milliseconds(settings.scannerMaxKeyGapMs),
            std::chrono::milliseconds(settings.scannerMaxStragglerMs),
            static_cast<std::size_t>(settings.scannerMinLength)};
}

ScanBurst::ScanBurst(Clock& clock, Thresholds thresholds, Report onScan, Report onBroken)
    : clock_(clock),
      thresholds_(thresholds),
      onScan_(std::move(onScan)),
      onBroken_(std::move(onBroken)) {}

// Event timestamps wrap after 49 days; the unsigned difference still measures the gap.
bool ScanBurst::gapAbove(std::uint32_t timeMs, std::chrono::milliseconds limit) const {
    return std::chrono::milliseconds(timeMs - lastMs_) > limit;
}

void ScanBurst::feed(const ScanKey& key, HandOn handOn) {
    if (key.textFieldFocused || key.command) {
        end();
        handOn();
        return;
    }
    if (holding() && gapAbove(key.timeMs, thresholds_.maxStraggler)) {
        end();
    }
    if (holding()) {
        ++(gapAbove(key.timeMs, thresholds_.maxKeyGap) ? slowGaps_ : fastGaps_);
    } else {
        afterBroken_ = brokenAtMs_ && std::chrono::milliseconds(key.timeMs - *brokenAtMs_) <=
                                          kBrokenRestSpan * thresholds_.maxStraggler;
    }
    if (key.enter) {
        if (machineMade() && length_ >= thresholds_.minLength) {
            std::string code = std::move(code_);
            takeHeld();
            brokenAtMs_.reset();
            onScan_(std::move(code));
        } else if (afterBroken_ && (length_ == 0 || machineMade())) {
            lastMs_ = key.timeMs;
            dropAsBroken();
        } else {
            handOnHeld();
            handOn();
        }
        return;
    }
    // Keys that type nothing (Shift before a capital) are held with the run but add nothing.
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
    // Keys still waiting in the loop's queue must not be cut off by the timer, so it allows a
    // key gap more than a straggler; the timestamps decide what is a scan, the timer only ends
    // the wait.
    endTimer_ =
        clock_.schedule(thresholds_.maxStraggler + thresholds_.maxKeyGap, [this] { end(); });
}

void ScanBurst::end() {
    if (!holding()) {
        return;
    }
    if (machineMade() && (length_ >= thresholds_.minLength || afterBroken_)) {
        dropAsBroken();
    } else {
        handOnHeld();
    }
}

void ScanBurst::dropAsBroken() {
    std::string code = std::move(code_);
    takeHeld();
    brokenAtMs_ = lastMs_;
    if (!code.empty()) {
        onBroken_(std::move(code));
    }
}

std::vector<ScanBurst::HandOn> ScanBurst::takeHeld() {
    endTimer_.cancel();
    code_.clear();
    length_ = 0;
    fastGaps_ = 0;
    slowGaps_ = 0;
    afterBroken_ = false;
    return std::exchange(held_, {});
}

void ScanBurst::handOnHeld() {
    for (auto& handOn : takeHeld()) {
        handOn();
    }
}

}  // namespace pos
