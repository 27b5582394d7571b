/*
 * Opens the profile page on seeded cashiers and price lists and checks who is shown, who can be
 * switched to and how the page is laid out. openProfile stores the agent's name and the rows
 * before the page opens, because the first selection is made from them. Switching runs from the
 * chooser either straight to the user provider or through the PIN dialog, whose lock follows the
 * fixture's clock. The selection lives in the provider and not in the page, so it can be checked
 * after the page is gone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "async/sync_wait.h"
#include "main_loop_until.h"
#include "providers/category_provider.h"
#include "providers/user_provider.h"
#include "screens/dashboard/dash_board.h"
#include "screens/profile/pin_dialog.h"
#include "screens/profile/profile_page.h"
#include "selling_fixture.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

using namespace std::chrono_literals;

// A null PIN, the default, makes a cashier who is switched to without the dialog.
User cashier(std::int64_t id, std::string name, Json pin = nullptr) {
    User user;
    user.id = id;
    user.name = std::move(name);
    user.posSecurityPin = std::move(pin);
    return user;
}

PriceListItem priceList(std::int64_t id, std::string name) {
    PriceListItem item;
    item.id = id;
    item.name = std::move(name);
    return item;
}

class ProfilePageTest : public SellingScreenTest {
  protected:
    void openProfile(const std::string& agentName, const std::vector<User>& cashiers,
                     const std::vector<PriceListItem>& priceLists, int width = 1280,
                     int height = 800) {
        LoginResponse agent;
        agent.agentName = agentName;
        syncWait(services->prefs().saveAgentData(agent));
        issue(db.insertUsers(cashiers));
        issue(db.insertPriceList(priceLists));
        db.drain();
        // The asserts return from this helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_NO_FATAL_FAILURE(
            open([](ScreenContext&) { return std::make_unique<ProfilePage>(); }, width, height));
        // The cashier list has no value until it is loaded, while a loaded list may be empty.
        // Testing has_value and not the size lets the test without cashiers get past this wait.
        ASSERT_TRUE(runUntil([&] {
            return page().built() && users().cashiers().has_value() &&
                   page().cashierChooser().get_visible();
        }));
        settle();
    }

    ProfilePage& page() { return dynamic_cast<ProfilePage&>(*navigator().top()); }
    UserProvider& users() { return app->read<UserProvider>(); }
    CategoryProvider& categories() { return app->read<CategoryProvider>(); }
    std::string selectedName() {
        // "(none)" means that nobody is selected, "?" that the selected cashier has no name.
        return users().selectedUser() ? users().selectedUser()->name.value_or("?") : "(none)";
    }
    // Null while anything else is on top, so a test can ask whether the dialog opened. page()
    // casts to a reference and throws instead.
    PinDialog* pinDialog() { return dynamic_cast<PinDialog*>(navigator().top()); }
    // Types the PIN and presses Enter, then waits for the check to end.
    void enterPin(const std::string& pin) {
        auto& entry = dynamic_cast<Gtk::Entry&>(named("pinEntry"));
        entry.set_text(pin);
        // Enter in the field.
        entry.activate();
        // Lets the check start before the wait; otherwise the wait could find no check running yet
        // and end at once.
        flushMainLoop();
        ASSERT_TRUE(runUntil([&] { return !users().isCheckingPin(); }, 20s));
        settle();
    }
};

TEST_F(ProfilePageTest, TheAgentsCashierIsShownWithInitialsAndHighlighted) {
    ASSERT_NO_FATAL_FAILURE(
        openProfile("Tom Lake", {cashier(1, "Ann Berg"), cashier(2, "Tom Lake")}, {}));
    EXPECT_EQ(page().initials(), "TL");
    EXPECT_EQ(page().shownName(), "Tom Lake");
    EXPECT_EQ(page().cashierChooser().faceText(), "Tom Lake");
    // The second entry is highlighted, so the cashier is found by the agent's name and is not
    // simply the first in the list.
    EXPECT_EQ(page().cashierChooser().highlighted(), std::vector<std::size_t>{1});
    EXPECT_EQ(labelOf("changeCashierLabel"), "Change Cashier");
    EXPECT_EQ(labelOf("changePriceListLabel"), "Change Price List");
    // No price list: nothing to show and nothing to open.
    EXPECT_EQ(page().priceListChooser().faceText(), "");
    EXPECT_FALSE(page().priceListChooser().is_sensitive());

    // A cashier without a PIN is switched to at once; the same cashier again changes nothing.
    page().cashierChooser().choose(0);
    settle();
    EXPECT_EQ(selectedName(), "Ann Berg");
    EXPECT_EQ(page().initials(), "AB");
    EXPECT_EQ(page().cashierChooser().faceText(), "Ann Berg");
    page().cashierChooser().choose(0);
    settle();
    EXPECT_EQ(navigator().top(), &page());
    EXPECT_EQ(selectedName(), "Ann Berg");
}

// The band is a quarter of the window high and the avatar sits centred a sixth of the way down,
// in whatever window the page is shown and after the window changes size.
TEST_F(ProfilePageTest, TheBandAndAvatarFollowTheWindow) {
    ASSERT_NO_FATAL_FAILURE(openProfile("Tom Lake", {cashier(2, "Tom Lake")}, {}, 1280, 800));
    // At 800 high the band ends at 200 and the avatar starts at 800 / 6 = 133; at 900 they are 225
    // and 150.
    for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{500, 900}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ASSERT_NO_FATAL_FAILURE(resize(width, height));
        settle();
        // The band measures itself against the window once the window has its size: lay out
        // what that queued before drawing.
        gtk_container_check_resize(GTK_CONTAINER(window->gobj()));
        auto& band = named("profileBand");
        // The band is drawn into an image so that its real pixels can be read; the allocation
        // alone would not show where the colour ends.
        auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, band.get_allocated_width(),
                                                   band.get_allocated_height());
        auto cr = Cairo::Context::create(surface);
        gtk_widget_draw(GTK_WIDGET(band.gobj()), cr->cobj());
        // Cairo has to finish pending drawing before the bytes are read directly.
        surface->flush();
        const auto pixel = [&](int y) {
            const auto* row = surface->get_data() + y * surface->get_stride();
            // Reads the third pixel from the left. The avatar is centred and spans the band's
            // lower edge, so a sample from the middle would hit it. Rows are found by the stride,
            // which may be wider than the pixels.
            return reinterpret_cast<const std::uint32_t*>(row)[2];
        };
        // Two rows above the edge must have the band's colour and two rows below must not, which
        // leaves room for rounding at the edge itself.
        EXPECT_EQ(pixel(height / 4 - 2), 0xFFB74093U);
        EXPECT_NE(pixel(height / 4 + 2), 0xFFB74093U);

        auto& avatar = named("profileAvatar");
        int x = 0;
        int y = 0;
        ASSERT_TRUE(avatar.translate_coordinates(band, 0, 0, x, y));
        EXPECT_EQ(y, height / 6);
        // Halving odd widths may shift the centre by one pixel.
        EXPECT_NEAR(x + avatar.get_allocated_width() / 2, band.get_allocated_width() / 2, 1);
        EXPECT_EQ(avatar.get_allocated_width(), 150);
        EXPECT_EQ(avatar.get_allocated_height(), 150);
    }
}

TEST_F(ProfilePageTest, NobodyToSellShowsTheDefaultInitialsAndTheAgentName) {
    ASSERT_NO_FATAL_FAILURE(openProfile("Casey Agent", {}, {}, 500, 900));
    // The initials are a fixed default and are not made from the agent's name, which would give
    // "CA".
    EXPECT_EQ(page().initials(), "JD0");
    EXPECT_EQ(page().shownName(), "Casey Agent");
    EXPECT_TRUE(page().cashierChooser().entries().empty());
}

TEST_F(ProfilePageTest, PriceListChooserOpensOnlyWithAChoice) {
    struct Case {
        std::vector<PriceListItem> lists;
        bool opens;
    };
    // A single list is shown on the face but cannot be opened, as there is nothing else to choose.
    const Case cases[] = {
        {{priceList(1, "Retail")}, false},
        {{priceList(1, "Retail"), priceList(2, "Wholesale")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lists.size());
        ASSERT_NO_FATAL_FAILURE(openProfile("Ann", {cashier(1, "Ann")}, c.lists));
        // openProfile waits for the cashiers only; the price lists may arrive later.
        ASSERT_TRUE(runUntil([&] { return categories().priceLists().size() == c.lists.size(); }));
        settle();
        EXPECT_EQ(page().priceListChooser().faceText(), "Retail");
        EXPECT_EQ(page().priceListChooser().is_sensitive(), c.opens);
        if (c.opens) {
            page().priceListChooser().choose(1);
            settle();
            ASSERT_NE(categories().getSelectedPriceListItem(), nullptr);
            EXPECT_EQ(categories().getSelectedPriceListItem()->name, "Wholesale");
            EXPECT_EQ(page().priceListChooser().faceText(), "Wholesale");
            EXPECT_EQ(page().priceListChooser().highlighted(), std::vector<std::size_t>{1});
            // The menu is at most a quarter of the window high.
            page().priceListChooser().set_active(true);
            flushMainLoop();
            // A quarter of the default height: 800 / 4 = 200.
            EXPECT_EQ(page().priceListChooser().menuHeightLimit(), 200);
            page().priceListChooser().set_active(false);
        }
        // The next case opens its own window, so this one is destroyed first and the work it
        // queued is finished.
        window.reset();
        settle();
    }
}

TEST_F(ProfilePageTest, SwitchNeedsTheRightPinAndLocksAfterFiveWrongOnes) {
    ASSERT_NO_FATAL_FAILURE(
        openProfile("Casey", {cashier(1, "Casey"), cashier(2, "Ann Berg", "4321")}, {}));
    // The agent's name selects Casey, who has no PIN, so the only PIN asked for in this test is
    // Ann Berg's.
    EXPECT_EQ(selectedName(), "Casey");

    page().cashierChooser().choose(1);
    settle();
    ASSERT_NE(pinDialog(), nullptr);
    EXPECT_EQ(pinDialog()->cashier().name, "Ann Berg");
    ASSERT_NO_FATAL_FAILURE(enterPin("1111"));
    ASSERT_NE(pinDialog(), nullptr) << "a wrong PIN keeps the dialog";
    EXPECT_EQ(pinDialog()->message(), "Wrong PIN. The cashier was not changed.");
    EXPECT_EQ(selectedName(), "Casey");

    // Cancelling and coming back does not reset the count of wrong PINs.
    click("pinCancel");
    ASSERT_TRUE(runUntil([&] { return navigator().top() == &page(); }));
    EXPECT_EQ(selectedName(), "Casey");
    page().cashierChooser().choose(1);
    settle();
    ASSERT_NE(pinDialog(), nullptr);
    // Four more wrong PINs, 0000 to 0003, on top of the one before the cancel make five, and the
    // lock begins.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(enterPin("000" + std::to_string(i)));
    }
    EXPECT_EQ(pinDialog()->message(), "Too many wrong PINs. Try again in 30 s.");

    // Even the right PIN is not checked while locked.
    ASSERT_NO_FATAL_FAILURE(enterPin("4321"));
    EXPECT_EQ(selectedName(), "Casey");
    // The lock runs on the fixture's clock, so no real time passes: 30 - 10 leaves the 20 s shown
    // next.
    clock.advance(10s);
    settle();
    EXPECT_EQ(pinDialog()->message(), "Too many wrong PINs. Try again in 20 s.");
    // Exactly 30 s after the lock began it is over, and the message is gone without another try.
    clock.advance(20s);
    settle();
    EXPECT_EQ(pinDialog()->message(), "");

    ASSERT_NO_FATAL_FAILURE(enterPin("4321"));
    ASSERT_TRUE(runUntil([&] { return navigator().top() == &page(); }));
    settle();
    EXPECT_EQ(selectedName(), "Ann Berg");
    EXPECT_EQ(page().initials(), "AB");
    EXPECT_EQ(page().cashierChooser().faceText(), "Ann Berg");
}

TEST_F(ProfilePageTest, ACashierSwitchedInStaysWhileTheSellingScreenIsBuiltAgain) {
    ASSERT_NO_FATAL_FAILURE(
        openProfile("Casey", {cashier(1, "Casey"), cashier(2, "Ann Berg", "4321")}, {}));
    // The agent's name still points to Casey, so a selling screen that made the first selection
    // again would switch back to her cashier entry.
    page().cashierChooser().choose(1);
    settle();
    ASSERT_NO_FATAL_FAILURE(enterPin("4321"));
    ASSERT_EQ(selectedName(), "Ann Berg");

    // "New Order" builds the selling screen again after every sale.
    for (int sale = 0; sale < 3; ++sale) {
        // Replacing the whole stack destroys the profile page, so from here on only the provider
        // is asked, not page().
        issue(navigator().replaceAll(std::make_unique<DashBoard>(std::nullopt)));
        ASSERT_TRUE(runUntil([&] { return navigator().top()->get_name() == "DashBoard"; }));
        settle();
        EXPECT_EQ(selectedName(), "Ann Berg") << "after sale " << sale;
    }
}

}  // namespace
}  // namespace pos::test
