#include "networking/http_logger.h"

#include <gtest/gtest.h>

namespace pos {
namespace {

TEST(HttpLoggerTest, MasksEveryCashierPinInABody) {
    struct Case {
        const char* body;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"users":[{"id":1,"pos_security_pin":"4321"},{"id":2,"pos_security_pin":9876}]})",
         R"({"users":[{"id":1,"pos_security_pin":"********"},{"id":2,"pos_security_pin":"********"}]})"},
        {R"({"session":{"config":{"pos_security_pin":false}}})",
         R"({"session":{"config":{"pos_security_pin":"********"}}})"},
        // Bodies without a PIN are logged byte for byte.
        {R"({ "price": 12.50, "name": "Tea" })", R"({ "price": 12.50, "name": "Tea" })"},
        {"not json", "not json"},
        {"", ""},
        // A PIN in text that cannot be read as JSON cannot be masked, so nothing of it is logged.
        {R"({"pos_security_pin":"4321", )", "<28 bytes withheld: holds a PIN>"},
    };
    const std::string page = "[" + std::string(HttpLogger::kMaxLoggedBody, ' ') + "]";
    for (const auto& c : cases) {
        EXPECT_EQ(HttpLogger::maskedBody(c.body), c.logged) << c.body;
    }
    // A long body is never parsed on the main loop just to be logged.
    EXPECT_EQ(HttpLogger::maskedBody(page),
              "<" + std::to_string(page.size()) + " bytes, too long to log>");
}

}  // namespace
}  // namespace pos
