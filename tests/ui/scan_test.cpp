#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace pos::test
