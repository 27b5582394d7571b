#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "dash_board_fixture.h"
#include "flows/dashboard/barcode_scan_logic.h"
#include "main_loop_until.h"
#include "screens/cart/cart_page.h"
#include "screens/dashboard/key_router.h"
#include "screens/dashboard/read_qr.h"
#include "screens/dashboard/scan_dialog.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

class ScanTest : public DashBoardTest {
  protected:
    void press(guint keyval, std::uint32_t timeMs) { pressKey(*window, keyval, timeMs); }

    // Types the text one key every `gapMs`, from `startMs` on; returns the time after it.
    std::uint32_t type(const std::string& text, std::uint32_t startMs, std::uint32_t gapMs) {
        std::uint32_t time = startMs;
        for (char c : text) {
            press(gdk_unicode_to_keyval(static_cast<guint32>(c)), time);
            time += gapMs;
        }
        return time;
    }

    // Opens the scan dialog, types the code into it and ends with Enter, or cancels.
    void scanThroughDialog(const std::optional<std::string>& code) {
        issue(readQr(app->context()));
        ASSERT_TRUE(runUntil([&] { return findByName(*window, "scanDialog") != nullptr; }));
        auto& entry = dynamic_cast<Gtk::Entry&>(named("scanEntry"));
        EXPECT_TRUE(entry.is_focus());
        if (code) {
            entry.set_text(*code);
            entry.activate();
        } else {
            click("scanCancel");
        }
        ASSERT_TRUE(runUntil([&] { return findByName(*window, "scanDialog") == nullptr; }));
    }
};

TEST_F(ScanTest, DialogScanAddsTheProductOrSaysWhyNot) {
    struct Case {
        std::optional<std::string> code;
        std::size_t lines;
        std::int64_t quantity;
        std::string message;
    };
    const Case cases[] = {
        {"BC3", 1, 1, ""},
        {"BC3", 1, 2, ""},
        {std::nullopt, 1, 2, ""},
        {"NO-SUCH-CODE", 1, 2, unknownBarcodeMessage("NO-SUCH-CODE")},
    };
    seedProducts(4);
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.value_or("cancelled"));
        snacks().removeCurrentSnackBar();
        ASSERT_NO_FATAL_FAILURE(scanThroughDialog(c.code));
        if (!c.message.empty()) {
            ASSERT_TRUE(runUntil([&] { return snacks().isShowing(); }));
        }
        settle();
        EXPECT_EQ(snacks().currentText(), c.message);
        if (!c.message.empty()) {
            EXPECT_EQ(snacks().currentKind(), SnackKind::red);
        }
        ASSERT_EQ(cart().count(), c.lines);
        EXPECT_EQ(*cart().products()[0]->id, 3);
        EXPECT_EQ(cart().products()[0]->unitCount, c.quantity);
    }
}

TEST_F(ScanTest, KeyBurstOnTheGridIsAScanAndNeverReachesTheKeyHandlers) {
    seedProducts(200);
    // Narrow: the cart's own number pad is not on screen to take the typed keys.
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    std::vector<guint> handled;
    auto plugged = KeyRouter::of(dashboard())->connectKeys([&](const GdkEventKey& key) {
        handled.push_back(key.keyval);
        return true;
    });

    const std::uint32_t end = type("BC123", 1000, 8);
    press(GDK_KEY_Return, end);
    ASSERT_TRUE(runUntil([&] { return cart().count() == 1; }));
    EXPECT_EQ(*cart().products()[0]->id, 123);
    EXPECT_TRUE(handled.empty());

    // A person typing: every key reaches the handlers, in order.
    type("12", 5000, 400);
    clock.advance(std::chrono::seconds(1));
    flushMainLoop();
    EXPECT_EQ(handled, (std::vector<guint>{GDK_KEY_1, GDK_KEY_2}));
    EXPECT_EQ(cart().count(), 1U);

    // Away from the grid a burst is just keys.
    handled.clear();
    click("orderTab");
    type("BC123", 9000, 8);
    press(GDK_KEY_Return, 9040);
    EXPECT_EQ(handled.size(), 6U);
    EXPECT_EQ(cart().products()[0]->unitCount, 1);
    plugged.disconnect();
}

TEST_F(ScanTest, ScannerTypingIntoTheDialogFillsItsFieldAndNothingElse) {
    seedProducts(4);
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    int handled = 0;
    auto plugged = KeyRouter::of(dashboard())->connectKeys([&](const GdkEventKey&) {
        ++handled;
        return true;
    });
    issue(readQr(app->context()));
    ASSERT_TRUE(runUntil([&] { return findByName(*window, "scanDialog") != nullptr; }));
    ASSERT_TRUE(runUntil([&] { return named("scanEntry").is_focus(); }));

    type("BC2", 1000, 5);
    EXPECT_EQ(dynamic_cast<Gtk::Entry&>(named("scanEntry")).get_text(), "BC2");
    press(GDK_KEY_Return, 1020);
    ASSERT_TRUE(runUntil([&] { return cart().count() == 1; }));
    EXPECT_EQ(*cart().products()[0]->id, 2);
    EXPECT_EQ(handled, 0);
    plugged.disconnect();
}

TEST_F(ScanTest, FailedBurstScanShowsTheRedMessage) {
    seedProducts(4);
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    press(GDK_KEY_Return, type("UNKNOWN", 1000, 5));
    ASSERT_TRUE(runUntil([&] { return snacks().isShowing(); }));
    EXPECT_EQ(snacks().currentText(), unknownBarcodeMessage("UNKNOWN"));
    EXPECT_EQ(snacks().currentKind(), SnackKind::red);
    EXPECT_EQ(cart().count(), 0U);
}

// On the cart's own screen the number pad takes typed digits; a scanner's burst must still be
// a scan there and leave the selected line's quantity alone.
TEST_F(ScanTest, BurstOnTheFullScreenCartAddsTheProductAndLeavesThePadAlone) {
    seedProducts(1500);
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    cart().addToCart(home().grid().products()[0], false);
    flushMainLoop();
    click("cartButton");
    ASSERT_TRUE(runUntil([&] { return navigator().top()->get_name() == "CartPage"; }));

    press(GDK_KEY_Return, type("BC1234", 1000, 5));
    ASSERT_TRUE(runUntil([&] { return cart().count() == 2; }));
    EXPECT_EQ(cart().products()[0]->unitCount, 1) << "the burst never reached the pad";
    EXPECT_EQ(*cart().products()[1]->id, 1234);
    // The scanned line is the one the next key edits, and the scan button stays for the next.
    auto* page = dynamic_cast<CartPage*>(navigator().top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->state()->selectedLine(), 1U);
    EXPECT_TRUE(named("cartScanButton").get_visible());
    EXPECT_TRUE(page->row(1)->get_style_context()->has_class("pos-cart-line-scanned"));

    // A burst with a 56 ms straggler is still a scan; one that lost its Enter is dropped.
    type("BC", 3000, 5);
    press(GDK_KEY_Return, type("1234", 3061, 5));
    ASSERT_TRUE(runUntil([&] { return cart().products()[1]->unitCount == 2; }));
    type("1234", 5000, 5);
    clock.advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(snacks().currentText(), "Scan not read, scan again: 1234");
    EXPECT_EQ(cart().products()[1]->unitCount, 2) << "the broken scan never reached the pad";

    // A person's digits still edit the line.
    type("3", 9000, 400);
    clock.advance(std::chrono::seconds(1));
    settle();

    const auto edited = std::count_if(cart().products().begin(), cart().products().end(),
                                      [](const auto& line) { return line->unitCount != 1; });
    EXPECT_EQ(edited, 1);
}

TEST_F(ScanTest, BurstOnThePaymentSelectionPageIsRefusedAndAddsNothing) {
    seedProducts(20);
    Payment cash;
    cash.id = 1;
    cash.name = "Cash";
    cash.type = "cash";
    issue(db.insertPayments({cash}));
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    fillCartForAnnLee();
    click("cartButton");
    ASSERT_TRUE(runUntil([&] { return navigator().top()->get_name() == "CartPage"; }));
    click("paymentCell");
    ASSERT_TRUE(runUntil([&] { return navigator().top()->get_name() == "PaymentSelectionPage"; }));

    press(GDK_KEY_Return, type("BC12", 1000, 5));
    ASSERT_TRUE(runUntil([&] { return snacks().isShowing(); }));
    EXPECT_EQ(snacks().currentKind(), SnackKind::red);
    EXPECT_EQ(cart().count(), 1U);
    EXPECT_EQ(cart().products()[0]->unitCount, 1);

    // With the amount field in focus the scan is still refused and never becomes an amount,
    // while a person's digits still reach the field.
    ASSERT_TRUE(runUntil([&] { return findByName(*window, "methodHeader0") != nullptr; }));
    click("methodHeader0");
    auto& field = dynamic_cast<Gtk::Entry&>(named("amountField0"));
    field.grab_focus();
    settle();
    ASSERT_TRUE(field.is_focus());
    snacks().removeCurrentSnackBar();
    press(GDK_KEY_Return, type("BC12", 3000, 5));
    ASSERT_TRUE(runUntil([&] { return snacks().isShowing(); }));
    EXPECT_EQ(snacks().currentKind(), SnackKind::red);
    EXPECT_EQ(field.get_text(), "");
    type("25", 6000, 200);
    clock.advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(field.get_text(), "25");
}

// Key timing each selling screen meets: the same bursts and the same person's digit on every one.
struct SellingScreen {
    const char* name;
    int width;
    int height;
    const char* opens;  // the control that brings the screen up, or none for the dashboard
    bool scansAdd;      // scans add to the cart (else they are refused with a red bar)
    bool digitsEdit;    // a person's digit edits the selected line
};

// Keeps the test's name the same from build to build (else it carries the bytes of the case).
void PrintTo(const SellingScreen& screen, std::ostream* out) {
    *out << screen.name;
}

class ScanOnEverySellingScreen : public ScanTest,
                                 public ::testing::WithParamInterface<SellingScreen> {};

TEST_P(ScanOnEverySellingScreen, ScansAndBrokenScansNeverEditALineAndAPersonsDigitsDo) {
    const SellingScreen& screen = GetParam();
    seedProducts(1500);
    Payment cash;
    cash.id = 1;
    cash.name = "Cash";
    cash.type = "cash";
    issue(db.insertPayments({cash}));
    ASSERT_NO_FATAL_FAILURE(open(screen.width, screen.height));
    fillCartForAnnLee();
    if (screen.opens) {
        click("cartButton");
        ASSERT_TRUE(runUntil([&] { return navigator().top()->get_name() == "CartPage"; }));
        if (std::string(screen.opens) == "paymentCell") {
            click("paymentCell");
            ASSERT_TRUE(
                runUntil([&] { return navigator().top()->get_name() == "PaymentSelectionPage"; }));
        }
    }
    const auto scanned = [&]() -> std::int64_t {
        for (const auto& line : cart().products()) {
            if (line->id == 1234) {
                return line->unitCount;
            }
        }
        return 0;
    };

    struct Burst {
        const char* what;
        std::vector<std::uint32_t> gaps;  // before each key after the first, then before Enter
        bool enter;
    };
    const std::vector<Burst> bursts = {
        {"clean", {5, 5, 5, 5, 5, 5}, true},
        {"one 56 ms gap", {5, 5, 56, 5, 5, 5}, true},
        {"two stragglers", {5, 100, 5, 5, 80, 5}, true},
        {"no Enter", {5, 5, 5, 5, 5}, false},
    };
    const std::string code = "BC1234";
    std::uint32_t time = 1000;
    int scans = 0;
    for (const auto& burst : bursts) {
        SCOPED_TRACE(burst.what);
        snacks().removeCurrentSnackBar();
        press(gdk_unicode_to_keyval(static_cast<guint32>(code[0])), time);
        for (std::size_t i = 1; i < code.size(); ++i) {
            time += burst.gaps[i - 1];
            press(gdk_unicode_to_keyval(static_cast<guint32>(code[i])), time);
        }
        if (burst.enter) {
            time += burst.gaps.back();
            press(GDK_KEY_Return, time);
        }
        clock.advance(std::chrono::seconds(1));
        if (burst.enter && screen.scansAdd) {
            ++scans;
            ASSERT_TRUE(runUntil([&] { return scanned() == scans; }));
        } else {
            ASSERT_TRUE(runUntil([&] { return snacks().isShowing(); }));
            EXPECT_EQ(snacks().currentKind(), SnackKind::red);
        }
        settle();
        EXPECT_EQ(cart().products()[0]->unitCount, 1) << "the first line was never edited";
        EXPECT_EQ(scanned(), scans);
        time += 2000;
    }

    // A person typing 7 edits the line the last scan selected, where the pad takes keys.
    const auto before = scanned();
    press(GDK_KEY_7, time);
    clock.advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(scanned(), screen.digitsEdit ? 7 : before);
    EXPECT_EQ(cart().products()[0]->unitCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScanOnEverySellingScreen,
    ::testing::Values(SellingScreen{"WideDashboard", 1280, 720, nullptr, true, true},
                      SellingScreen{"NarrowDashboard", 500, 900, nullptr, true, false},
                      SellingScreen{"CartPage", 500, 900, "cartButton", true, true},
                      SellingScreen{"PaymentPage", 500, 900, "paymentCell", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Two hundred scans on the cart page, each followed by a person correcting the scanned line's
// quantity (Backspace, then a digit): every quantity ends as the scans and edits meant.
TEST_F(ScanTest, TwoHundredScansAmongAPersonsEditsLeaveEveryQuantityRight) {
    seedProducts(140);
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    cart().addToCart(home().grid().products()[0], false);
    flushMainLoop();
    click("cartButton");
    ASSERT_TRUE(runUntil([&] { return navigator().top()->get_name() == "CartPage"; }));

    std::mt19937 random(11);
    std::uniform_int_distribution<std::uint32_t> fast(2, 30), straggler(31, 100), human(80, 400);
    std::uniform_int_distribution<int> product(100, 140), digit(1, 9);
    const int first = *cart().products()[0]->id;
    std::map<int, std::int64_t> expected{{first, 1}};
    bool firstEdit = true;
    std::uint32_t time = 1000;
    const auto quantity = [&](int id) -> std::int64_t {
        for (const auto& line : cart().products()) {
            if (line->id == id) {
                return line->unitCount;
            }
        }
        return 0;
    };
    for (int scan = 0; scan < 200; ++scan) {
        const int id = product(random);
        if (id == first) {
            continue;
        }
        const std::string code = "BC" + std::to_string(id) + "\n";
        std::vector<std::uint32_t> gaps(code.size() - 1);
        for (auto& gap : gaps) {
            gap = fast(random);
        }
        for (int i = static_cast<int>(random() % 3); i > 0; --i) {
            gaps[random() % gaps.size()] = straggler(random);
        }
        for (std::size_t i = 0; i < code.size(); ++i) {
            time += i == 0 ? 0 : gaps[i - 1];
            press(code[i] == '\n' ? GDK_KEY_Return
                                  : gdk_unicode_to_keyval(static_cast<guint32>(code[i])),
                  time);
        }
        ++expected[id];
        ASSERT_TRUE(runUntil([&] { return quantity(id) == expected[id]; })) << "scan " << scan;

        // The first delete on the page empties the quantity, later ones drop its last digit;
        // the first digit replaces, later ones append.
        const int typed = digit(random);
        expected[id] = firstEdit ? typed : expected[id] / 10 * 10 + typed;
        firstEdit = false;
        time += 600;
        press(GDK_KEY_BackSpace, time);
        time += human(random);
        press(gdk_unicode_to_keyval(static_cast<guint32>('0' + typed)), time);
        clock.advance(std::chrono::milliseconds(500));
        settle();
        ASSERT_EQ(quantity(id), expected[id]) << "edit " << scan;
        time += 600;
    }
    settle();
    int wrong = 0;
    for (const auto& [id, count] : expected) {
        wrong += quantity(id) != count;
    }
    std::printf("wrong quantities: %d of %zu lines\n", wrong, expected.size());
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(cart().count(), expected.size());
}

}  // namespace
}  // namespace pos::test
