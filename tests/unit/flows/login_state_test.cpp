#include "flows/login/login_state.h"

#include <gtest/gtest.h>

#include "flow_fixture.h"

namespace pos {
namespace {

using namespace std::chrono_literals;
using test::FlowTest;

struct LoginStateTest : FlowTest {
    void expectLook(const LoginState& state, double width, double radius) {
        EXPECT_NEAR(state.buttonWidth(), width, 0.01);
        EXPECT_NEAR(state.buttonRadius(), radius, 0.01);
    }
};

TEST_F(LoginStateTest, AnEmptyFieldSendsNothingAndLeavesTheButtonAlone) {
    startOffice();
    const std::pair<const char*, const char*> cases[] = {{"cashier", ""}, {"", "cashier"}};
    for (const auto& [user, password] : cases) {
        LoginState state(services(), user, password);
        EXPECT_FALSE(syncWait(state.onLoginPressed()));
        clock.advance(1s);
        EXPECT_FALSE(state.isLoading());
        EXPECT_EQ(state.buttonLabel(), "Login");
        expectLook(state, 188, 8);
    }
    EXPECT_TRUE(office->requests().empty());
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

// The curve's values at a quarter, a half and three quarters of 400 ms are those of the cubic
// (0.4,0)-(0.2,1) ease, worked out apart from the code.
TEST_F(LoginStateTest, ALateRefusalShowsProgressThenRestoresTheButtonAlongTheCurve) {
    startOffice();
    LoginState state(services(), "cashier", "wrong");
    auto press = state.onLoginPressed();
    EXPECT_EQ(state.buttonLabel(), "");
    expectLook(state, 188, 8);
    clock.advance(100ms);
    expectLook(state, 150.62, 29.77);
    clock.advance(100ms);
    expectLook(state, 65.46, 79.35);
    clock.advance(100ms);
    expectLook(state, 36.42, 96.26);
    EXPECT_FALSE(state.isLoading());
    clock.advance(100ms);
    expectLook(state, 30, 100);
    EXPECT_FALSE(state.isAnimating());
    EXPECT_TRUE(state.isLoading());

    auto outcome = syncWait(std::move(press));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->loggedIn);
    EXPECT_TRUE(outcome->message.has_value());
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.buttonLabel(), "Login");
    EXPECT_TRUE(state.isAnimating());
    clock.advance(200ms);
    expectLook(state, 30 + (188 - 30) * 0.77556, 100 - (100 - 8) * 0.77556);
    clock.advance(200ms);
    expectLook(state, 188, 8);
}

TEST_F(LoginStateTest, AReplyWithinTheDelayNeverShowsProgress) {
    startOffice();
    for (const char* password : {"wrong", "cashier"}) {
        SCOPED_TRACE(password);
        LoginState state(services(), "cashier", password);
        auto outcome = syncWait(state.onLoginPressed());
        ASSERT_TRUE(outcome);
        clock.advance(1s);
        EXPECT_FALSE(state.isLoading());
        EXPECT_EQ(outcome->loggedIn, std::string(password) == "cashier");
        // A success keeps the small circle until the shop list replaces the screen.
        EXPECT_EQ(state.buttonLabel(), outcome->loggedIn ? "" : "Login");
        expectLook(state, outcome->loggedIn ? 30 : 188, outcome->loggedIn ? 100 : 8);
    }
    EXPECT_TRUE(syncWait(prefs.isLoggedIn()));
}

TEST_F(LoginStateTest, WithoutAnimationTheButtonTakesItsNewLookAtOnce) {
    startOffice({"--fault", "loginPage:drop"});
    LoginState state(services(), "cashier", "cashier");
    state.setAnimated(false);
    auto press = state.onLoginPressed();
    expectLook(state, 30, 100);
    auto outcome = syncWait(std::move(press));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->message.has_value());
    expectLook(state, 188, 8);
}

}  // namespace
}  // namespace pos
