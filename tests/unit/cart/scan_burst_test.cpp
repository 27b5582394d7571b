/*
 * Checks how key presses are told apart as barcode scans or ordinary typing. Scripted keys with
 * their own timestamps are fed to a ScanBurst, which either reports a finished code or hands the
 * keys on, and the fixture records both results. Gaps between keys are judged by those timestamps,
 * while the fake clock drives the release of keys still being held.
 */
#include "flows/dashboard/scan_burst_logic.h"

#include <gtest/gtest.h>

#include "async/fake_clock.h"

namespace pos {
namespace {

// Keys typed `step` ms apart from `start`: "\n" is Enter, "^" is Shift.
std::vector<ScanKey> typed(const std::string& text, std::uint32_t start, std::uint32_t step,
                           bool focused = false) {
    std::vector<ScanKey> keys;
    std::uint32_t time = start;
    for (char c : text) {
        ScanKey key;
        key.enter = c == '\n';
        // Enter and Shift carry character 0; only the enter flag tells them apart.
        key.character = (c == '\n' || c == '^') ? 0 : static_cast<char32_t>(c);
        key.timeMs = time;
        key.textFieldFocused = focused;
        keys.push_back(key);
        time += step;
    }
    return keys;
}

// Joins the keys without shifting their times, so the second part needs a later start of its own.
std::vector<ScanKey> operator+(std::vector<ScanKey> a, const std::vector<ScanKey>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ScanBurstTest : public ::testing::Test {
  protected:
    void feed(const std::vector<ScanKey>& keys) {
        for (const auto& key : keys) {
            // Captured by value because a held key may be handed on after this loop has moved on.
            char shown = key.enter ? '\n' : key.character ? static_cast<char>(key.character) : '^';
            burst.feed(key, [this, shown] { handedOn += shown; });
        }
    }

    FakeClock clock;
    std::vector<std::string> scans;
    std::string handedOn;
    // Declared last, so the clock and the recording members exist before the burst and outlive it.
    // A scan needs gaps within 30 ms and at least 4 characters.
    ScanBurst burst{clock, {std::chrono::milliseconds(30), 4}, [this](std::string code) {
                        scans.push_back(std::move(code));
                    }};
};

TEST_F(ScanBurstTest, ScansAndTyping) {
    struct Case {
        const char* what;
        std::vector<ScanKey> keys;
        std::vector<std::string> scans;
        std::string handedOn;
    };
    // In the last case the keys fall at 0xFFFFFFF0, 0xFFFFFFF8, 0, 8 and 16: the 32-bit time wraps
    // at the third key, and the gap must still come out as 8 ms.
    const Case cases[] = {
        {"fast burst and Enter", typed("4006381333931\n", 1000, 8), {"4006381333931"}, ""},
        {"Shift inside a burst", typed("^AB^C1\n", 1000, 5), {"ABC1"}, ""},
        {"slow typing", typed("1234\n", 1000, 150), {}, "1234\n"},
        {"burst shorter than the minimum", typed("12\n", 1000, 5), {}, "12\n"},
        {"Enter long after the burst",
         typed("12345", 1000, 5) + typed("\n", 1200, 0),
         {},
         "12345\n"},
        {"typing, then a scan", typed("7", 1000, 0) + typed("ABCD\n", 1500, 5), {"ABCD"}, "7"},
        {"a lone Shift", typed("^", 1000, 0), {}, "^"},
        {"into a text field", typed("12345\n", 1000, 5, true), {}, "12345\n"},
        {"timestamps wrapping", typed("1234\n", 0xFFFFFFF0u, 8), {"1234"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scans.clear();
        handedOn.clear();
        feed(c.keys);
        // Lets held keys go before the next case, so none leak into its result.
        clock.advance(std::chrono::milliseconds(100));
        EXPECT_EQ(scans, c.scans);
        EXPECT_EQ(handedOn, c.handedOn);
    }
}

// A burst that never ends in Enter must not keep the keys forever.
TEST_F(ScanBurstTest, HeldKeysGoOnOnceNoMoreCome) {
    feed(typed("123456", 1000, 5));
    EXPECT_EQ(handedOn, "");
    clock.advance(std::chrono::milliseconds(59));
    EXPECT_EQ(handedOn, "") << "a key still queued in the loop may yet follow";
    // Release comes at 60 ms, twice the permitted gap of 30.
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(handedOn, "123456");
    EXPECT_TRUE(scans.empty());
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

}  // namespace
}  // namespace pos
