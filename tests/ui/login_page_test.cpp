/*
 * Drives the login page through an empty password, refused logins and an accepted one. Each test
 * starts the office before showing the page, then finds widgets by name and clicks the button;
 * outcomes are read from the widgets, the messages, the request counts and the stored login. Two
 * kinds of time are at work: clock.advance moves the test's clock for the page's delays, while
 * runUntil waits in real time for replies.
 */
#include "screens/login/login_page.h"

#include <gtest/gtest.h>

#include "async/sync_wait.h"
#include "main_loop_until.h"
#include "screenshot.h"
#include "startup_fixture.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

struct LoginPageTest : StartupTest {
    // Relies on the page being on top once show returns. The reference is good only while that
    // page exists, so the accepted login's test leaves it alone after the shop list has replaced
    // it.
    LoginPage& showLogin() {
        show([](ScreenContext& context) { return LoginPage::create(context); });
        return *dynamic_cast<LoginPage*>(navigator().top());
    }
    // T need only be as specific as the use: loginProgress is looked up as a plain Gtk::Widget
    // because only its visibility is read.
    template <typename T>
    T& find(LoginPage& page, const char* name) {
        auto* widget = findAs<T>(page, name);
        EXPECT_TRUE(widget) << name;
        return *widget;
    }
};

TEST_F(LoginPageTest, AnEmptyPasswordSendsNothingAndAsksForIt) {
    startOffice();
    LoginPage& page = showLogin();
    auto& user = find<Gtk::Entry>(page, "loginUser");
    auto& password = find<Gtk::Entry>(page, "loginPassword");
    EXPECT_EQ(user.get_text(), "cashier") << "pre-filled from the settings";
    EXPECT_EQ(password.get_text(), "");
    EXPECT_FALSE(find<Gtk::Label>(page, "loginUserError").get_visible());
    auto& passwordError = find<Gtk::Label>(page, "loginPasswordError");
    // The error stands before any click, since this field starts empty; the pre-filled user field
    // shows none.
    EXPECT_TRUE(passwordError.get_visible());
    EXPECT_EQ(passwordError.get_text(), "Please fill in this field");
    EXPECT_EQ(user.get_placeholder_text(), "Email");

    find<Gtk::Button>(page, "loginButton").clicked();
    flushMainLoop();
    // Gives a progress indicator that waits for its delay the chance to appear, so its absence
    // below means something.
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(find<Gtk::Widget>(page, "loginProgress").get_visible());
    EXPECT_EQ(find<Gtk::Button>(page, "loginButton").get_label(), "Login");
    EXPECT_EQ(requestsTo("/tessaro/pos/login"), 0);
    EXPECT_TRUE(password.is_focus()) << "the empty field takes the typing";

    // The eye shows the password as typed and hides it again.
    password.set_text("secret");
    // get_visibility tells whether the entry shows its characters, unlike get_visible, which is
    // about the widget itself.
    EXPECT_FALSE(password.get_visibility());
    page.state().togglePasswordHidden();
    EXPECT_TRUE(password.get_visibility());
    EXPECT_FALSE(passwordError.get_visible());
}

TEST_F(LoginPageTest, ARefusalRestoresTheButtonAndSaysWhyInRed) {
    struct Case {
        const char* fault;
        const char* shown;
    };
    // A null fault starts the office without extra arguments; a null shown accepts any message
    // that is not empty.
    const Case cases[] = {
        {nullptr, nullptr},  // the server's own message
        {"loginPage:drop", "Something went wrong, please try again later."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "refused");
        startOffice(c.fault ? std::vector<std::string>{"--fault", c.fault}
                            : std::vector<std::string>{});
        LoginPage& page = showLogin();
        find<Gtk::Entry>(page, "loginPassword").set_text("wrong");
        find<Gtk::Button>(page, "loginButton").clicked();
        // The reply is late: the progress replaces the button.
        clock.advance(LoginState::kLoadingDelay);
        EXPECT_TRUE(find<Gtk::Widget>(page, "loginProgress").get_visible());
        saveScreenshot(*window, "login_loading");

        // Allows 20 real seconds for the failure to surface instead of the default five.
        ASSERT_TRUE(runUntil([&] { return snacks().isShowing(); }, std::chrono::seconds(20)));
        EXPECT_EQ(snacks().currentKind(), SnackKind::red);
        if (c.shown) {
            EXPECT_EQ(snacks().currentText(), c.shown);
        } else {
            EXPECT_FALSE(snacks().currentText().empty());
        }
        EXPECT_FALSE(find<Gtk::Widget>(page, "loginProgress").get_visible());
        auto& button = find<Gtk::Button>(page, "loginButton");
        EXPECT_TRUE(button.get_visible());
        EXPECT_EQ(button.get_label(), "Login");
        EXPECT_TRUE(find<Gtk::Entry>(page, "loginPassword").is_focus());
        EXPECT_EQ(topName(), "LoginPage");
        // A refused login must leave no trace in the stored preferences.
        EXPECT_FALSE(syncWait(prefs.isLoggedIn()));
        saveScreenshot(*window, "login_refused");
        // Ends this round's window before the next case shows its own; page and button must not be
        // used after this.
        window.reset();
    }
}

TEST_F(LoginPageTest, AcceptedLoginReplacesTheScreenByTheShopList) {
    startOffice();
    LoginPage& page = showLogin();
    // The card takes half of a wide window and most of a narrow one; the background follows the
    // window's orientation.
    struct Case {
        int width, height, cardWidth;
        const char* background;
    };
    // At 1280 the card is half the width, 640; at 600 it takes 500 rather than 300. 600x900 is
    // taller than wide, so it gets the "_v" picture.
    for (const auto& c : {Case{600, 900, 500, "assets/images/full_screen_bg_v.png"},
                          Case{1280, 720, 640, "assets/images/full_screen_bg.png"}}) {
        SCOPED_TRACE(c.width);
        resize(c.width, c.height);
        // The new width arrives only when the main loop has run the layout, so it is waited for
        // before the height is read.
        ASSERT_TRUE(runUntil([&] {
            return find<Gtk::Box>(page, "loginCard").get_allocated_width() == c.cardWidth;
        }));
        EXPECT_EQ(find<Gtk::Box>(page, "loginCard").get_allocated_height(), 380);
        EXPECT_EQ(find<AssetPicture>(page, "loginBackground").assetKey(), c.background);
    }
    // The wide case comes last in the loop, so the window still has the size in the screenshot's
    // name.
    saveScreenshot(*window, "login_1280");
    find<Gtk::Entry>(page, "loginPassword").set_text("cashier");
    find<Gtk::Button>(page, "loginButton").clicked();
    ASSERT_TRUE(waitForTop("ShopSelection"));
    // A depth of 1 shows that the login page was replaced, not left underneath.
    EXPECT_EQ(navigator().depth(), 1U);
    EXPECT_TRUE(syncWait(prefs.isLoggedIn()));
    EXPECT_TRUE(waitFor("shopTiles"));
    EXPECT_EQ(requestsTo("/tessaro/pos/dashboard"), 1);
}

}  // namespace
}  // namespace pos::test
