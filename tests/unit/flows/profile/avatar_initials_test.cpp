/*
 * Checks the initials drawn for a cashier's name, including missing, accented and oddly spaced
 * names.
 */
#include "flows/profile/avatar_initials.h"

#include <gtest/gtest.h>

namespace pos::test {
namespace {

// The second character is whatever follows the first space, even another space; without a space
// the first letter is repeated as typed.
TEST(AvatarInitials, FollowTheNameOfTheSellingCashier) {
    const struct {
        std::optional<std::string> name;
        std::string shown;
    } cases[] = {
        {"Tom Lake", "TL"},
        {"ann", "Aa"},
        // The second letter is shown as typed.
        {"ann berg", "Ab"},
        {"Anna Maria Berg", "AM"},
        {"Tom ", "T"},
        {"Tom  Lake", "T "},
        {"élodie roux", "Ér"},
        {"", "JD0"},
        {std::nullopt, "JD0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.value_or("(none)"));
        EXPECT_EQ(avatarInitials(c.name), c.shown);
    }
}

}  // namespace
}  // namespace pos::test
