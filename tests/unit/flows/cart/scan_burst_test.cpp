/*
 * Tests how ScanBurst tells a barcode scanner from a person by the time between keys. Keys go in
 * with their own timestamps; a fast run ended by Enter comes out as a scan, a run broken by a long
 * gap as a broken scan, and the rest is handed on as typing through a callback given with each
 * key. Undecided keys are held on a timer, so a test has to advance the fake clock after feeding
 * before it looks at the results.
 */
#include "flows/dashboard/scan_burst_logic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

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
        key.character = (c == '\n' || c == '^') ? 0 : static_cast<char32_t>(c);
        // The time is a 32-bit count that wraps. From 0xFFFFFFF0 in steps of 8, the third key is
        // at 0, which the wrapping case below relies on.
        key.timeMs = time;
        key.textFieldFocused = focused;
        keys.push_back(key);
        time += step;
    }
    return keys;
}

// Keys at the given gaps (ms) from `start`: gaps[i] is the gap before key i + 1.
std::vector<ScanKey> timed(const std::string& text, std::uint32_t start,
                           const std::vector<std::uint32_t>& gaps) {
    // The step of 0 is a placeholder, as the loop sets each time after the first. A text of n keys
    // needs at least n - 1 gaps, and Enter counts as a key.
    auto keys = typed(text, start, 0);
    for (std::size_t i = 1; i < keys.size(); ++i) {
        keys[i].timeMs = keys[i - 1].timeMs + gaps[i - 1];
    }
    return keys;
}

// Takes the first list by value, so appending leaves the caller's keys unchanged.
std::vector<ScanKey> operator+(std::vector<ScanKey> a, const std::vector<ScanKey>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ScanBurstTest : public ::testing::Test {
  protected:
    void feed(const std::vector<ScanKey>& keys) {
        for (const auto& key : keys) {
            // The character is captured by value because a held key is handed on later, from the
            // timer, when this loop has moved on.
            char shown = key.enter ? '\n' : key.character ? static_cast<char>(key.character) : '^';
            burst.feed(key, [this, shown] { handedOn += shown; });
        }
    }

    // The clock and the three result fields are declared before burst, which is built with the
    // clock and whose callbacks write into them.
    FakeClock clock;
    std::vector<std::string> scans;
    std::vector<std::string> broken;
    std::string handedOn;
    // Gaps up to 30 ms belong to a burst, a straggler may take up to 100 ms, and a scan needs at
    // least 4 characters.
    ScanBurst burst{clock,
                    {std::chrono::milliseconds(30), std::chrono::milliseconds(100), 4},
                    [this](std::string code) { scans.push_back(std::move(code)); },
                    [this](std::string code) { broken.push_back(std::move(code)); }};
};

TEST_F(ScanBurstTest, ScansBrokenScansAndTyping) {
    struct Case {
        const char* what;
        std::vector<ScanKey> keys;
        std::vector<std::string> scans;
        std::vector<std::string> broken;
        std::string handedOn;
    };
    // Two cases turn on what came before. In "Enter long after the burst" the gap is 1200 - 1020 =
    // 180 ms, so the digits are reported as broken and Enter is swallowed. In the burst cut in
    // two, "87" is below the minimum but follows a broken half, so it is dropped as well and not
    // typed. After 980 ms, a digit counts as typing again.
    const Case cases[] = {
        {"fast burst and Enter", typed("4006381333931\n", 1000, 8), {"4006381333931"}, {}, ""},
        {"Shift inside a burst", typed("^AB^C1\n", 1000, 5), {"ABC1"}, {}, ""},
        {"one 56 ms straggler", timed("28710\n", 1000, {8, 56, 9, 7, 8}), {"28710"}, {}, ""},
        {"two stragglers up to 100 ms",
         timed("4006381333931\n", 1000, {8, 9, 31, 7, 8, 100, 9, 8, 7, 9, 8, 8, 9}),
         {"4006381333931"},
         {},
         ""},
        {"slow typing", typed("1234\n", 1000, 150), {}, {}, "1234\n"},
        {"a person at 80 ms", typed("2871\n", 1000, 80), {}, {}, "2871\n"},
        {"burst shorter than the minimum", typed("12\n", 1000, 5), {}, {}, "12\n"},
        {"Enter long after the burst: dropped with it",
         typed("12345", 1000, 5) + typed("\n", 1200, 0),
         {},
         {"12345"},
         ""},
        {"a burst cut in two by a long gap: both halves dropped",
         typed("2871", 1000, 8) + typed("87\n", 1250, 8),
         {},
         {"2871", "87"},
         ""},
        {"typing, then a scan", typed("7", 1000, 0) + typed("ABCD\n", 1500, 5), {"ABCD"}, {}, "7"},
        {"a person types a while after a broken scan",
         typed("12345", 1000, 5) + typed("3", 2000, 0),
         {},
         {"12345"},
         "3"},
        {"a lone Shift", typed("^", 1000, 0), {}, {}, "^"},
        {"into a text field", typed("12345\n", 1000, 5, true), {}, {}, "12345\n"},
        {"timestamps wrapping", typed("1234\n", 0xFFFFFFF0u, 8), {"1234"}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scans.clear();
        broken.clear();
        handedOn.clear();
        // Feeding does not move the clock; the gaps come from the key times alone.
        feed(c.keys);
        // Longer than the longest wait, so keys still undecided are released or dropped before the
        // comparison.
        clock.advance(std::chrono::milliseconds(500));
        EXPECT_EQ(scans, c.scans);
        EXPECT_EQ(broken, c.broken);
        EXPECT_EQ(handedOn, c.handedOn);
        // Far apart from the next case.
        burst.feed(typed("^", 100000, 0)[0], [] {});
        // Lets the lone Shift out, so no key is held when the next case starts. Its empty callback
        // keeps it out of handedOn.
        clock.advance(std::chrono::milliseconds(500));
    }
}

// Keys that could be a scan wait no longer than a straggler may take.
TEST_F(ScanBurstTest, HeldKeysGoOnOnceNoMoreCome) {
    feed(typed("12", 1000, 5));
    EXPECT_EQ(handedOn, "");
    // The wait is 100 ms for a straggler plus 30 ms, so the keys are still held at 129 ms and
    // handed on at 130 ms.
    clock.advance(std::chrono::milliseconds(129));
    EXPECT_EQ(handedOn, "") << "a key still queued in the loop may yet follow";
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(handedOn, "12");
    EXPECT_TRUE(scans.empty());
    // A timer left behind could act on keys that have already been handed on.
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

// Two hundred scans with gaps mostly under the key gap and up to two stragglers each,
// interleaved with a person's digits: every scan is read whole and only the person's digits
// are typed.
TEST_F(ScanBurstTest, TwoHundredScansAmongAPersonsEdits) {
    // A fixed seed gives the generator the same sequence in each run.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> fast(2, 30), straggler(31, 100), human(80, 400);
    std::vector<std::string> expectedScans;
    std::string expectedTyping;
    std::uint32_t time = 1000;
    for (int scan = 0; scan < 200; ++scan) {
        std::string code = std::to_string(4000000000000ULL + random() % 1000000000ULL);
        // One gap for each of the 13 digits: 12 between digits and the last before Enter.
        std::vector<std::uint32_t> gaps(code.size());
        for (auto& gap : gaps) {
            gap = fast(random);
        }
        const int stragglers = static_cast<int>(random() % 3);
        for (int i = 0; i < stragglers; ++i) {
            // The same position may be drawn twice, so two draws can leave a single straggler.
            gaps[random() % gaps.size()] = straggler(random);
        }
        auto keys = timed(code + "\n", time, gaps);
        feed(keys);
        expectedScans.push_back(code);
        // A pause of 600 ms from the last key, well past the straggler limit, keeps the person's
        // digits from joining the scan.
        time = keys.back().timeMs + 600;
        clock.advance(std::chrono::milliseconds(500));
        // A person edits the line: a digit or two, then a pause.
        const std::string digits = std::to_string(random() % 100);
        // The text has one or two digits, so at most one of these gaps is used.
        std::vector<std::uint32_t> slow(digits.size(), human(random));
        keys = timed(digits, time, slow);
        feed(keys);
        expectedTyping += digits;
        time = keys.back().timeMs + 600;
        clock.advance(std::chrono::milliseconds(500));
    }
    int wrong = 0;
    for (std::size_t i = 0; i < expectedScans.size(); ++i) {
        // The first test guards the index when scans are missing. Comparison is by position, so
        // one lost scan also makes the later ones count as wrong unless their codes happen to
        // agree.
        wrong += i >= scans.size() || scans[i] != expectedScans[i];
    }
    std::printf("wrong scans: %d of %zu\n", wrong, expectedScans.size());
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(scans.size(), expectedScans.size());
    EXPECT_TRUE(broken.empty());
    EXPECT_EQ(handedOn, expectedTyping);
}

}  // namespace
}  // namespace pos
