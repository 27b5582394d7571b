#include <gtest/gtest.h>

#include "accessibility_walk.h"
#include "main_loop_until.h"
#include "screens/login/login_page.h"
#include "startup_fixture.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

class AccessibilityTest : public StartupTest {
  protected:
    // Walks the window as a screen reader sees it and fails on every control without a name.
    AccessibilityWalk walkScreen(const std::string& screen) {
        flushMainLoop();
        AccessibilityWalk walk = walkAccessibility(*window);
        EXPECT_TRUE(walk.complete) << screen << ": " << walk.problem;
        EXPECT_FALSE(walk.controls.empty()) << screen << ": no control was found";
        EXPECT_TRUE(walk.unnamed().empty()) << walk.report(screen);
        if (getenv("POS_A11Y_DUMP")) {
            for (const auto& c : walk.controls) printf("%s | %s | %s | %s\n", screen.c_str(), c.role.c_str(), c.name.c_str(), c.path.c_str());
            for (const auto& l : walk.live) printf("%s | LIVE %s %s %s\n", screen.c_str(), l.politeness.c_str(), l.role.c_str(), l.name.c_str());
        }
        return walk;
    }
};

TEST_F(AccessibilityTest, StartOfTheDay) {
    startOffice();
    show([](ScreenContext& context) { return LoginPage::create(context); });
    ASSERT_TRUE(waitForTop("LoginPage"));
    walkScreen("login");
}

}  // namespace
}  // namespace pos::test
