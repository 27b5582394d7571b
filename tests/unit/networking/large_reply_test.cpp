#include <gtest/gtest.h>

#include "async/fake_clock.h"
#include "loopback_server.h"
#include "networking/api_client_impl.h"
#include "networking/api_error.h"
#include "networking/http_interceptor.h"

namespace pos {
namespace {

using namespace std::chrono_literals;

// Notes when a reply has arrived whole, before the client reads it.
struct ArrivalProbe : HttpInterceptor {
    bool arrived = false;
    void onRequest(const HttpRequest&) override {}
    void onReply(const HttpRequest&, const HttpReply&) override { arrived = true; }
    void onError(const HttpRequest&, const std::exception&) override {}
};

std::string splashWithCountries(int count) {
    std::string body = R"({"success":true,"countries":[)";
    for (int i = 0; i < count; ++i) {
        body += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
                R"(,"name":"Country )" + std::to_string(i) + R"(","vat_label":false})";
    }
    return body + "]}";
}

struct LargeReplyTest : ::testing::Test {
    FakeClock clock;
    HttpTransport transport{clock, {10s, 30s}};
    test::LoopbackServer server;
    std::shared_ptr<ArrivalProbe> probe = std::make_shared<ArrivalProbe>();

    std::shared_ptr<APIClientImpl> api() {
        auto http = std::make_shared<HttpClient>(transport, HttpHeaders{});
        http->addInterceptor(probe);
        return std::make_shared<APIClientImpl>(http, server.url());
    }
};

// The size of page that once held the window for seconds: the reply is read, and turned into
// records, while the main loop goes on turning.
TEST_F(LargeReplyTest, TheMainLoopKeepsTurningWhileALargeReplyIsRead) {
    constexpr int kCountries = 185'000;
    server.reply = {200, {}, splashWithCountries(kCountries)};
    auto client = api();
    Task<SplashResponse> reading = client->splashData();

    struct Watch {
        ArrivalProbe* probe;
        Task<SplashResponse>* reading;
        int ticksWhileRead = 0;
    } watch{probe.get(), &reading};
    // A real main-loop timer, as the window's own would be.
    const guint ticker = g_timeout_add(
        1,
        [](gpointer data) -> gboolean {
            auto& watch = *static_cast<Watch*>(data);
            if (watch.probe->arrived && !watch.reading->isDone()) {
                ++watch.ticksWhileRead;
            }
            return G_SOURCE_CONTINUE;
        },
        &watch);
    while (!reading.isDone()) {
        g_main_context_iteration(nullptr, TRUE);
    }
    g_source_remove(ticker);

    const SplashResponse splash = reading.result();
    ASSERT_EQ(splash.countries.value().size(), static_cast<std::size_t>(kCountries));
    EXPECT_EQ(splash.countries->back().name, "Country 184999");
    EXPECT_GT(watch.ticksWhileRead, 0);
}

// What goes wrong on the worker reaches the caller as it would have on the main loop.
TEST_F(LargeReplyTest, ALargeReplyThatIsNotTheRecordFailsAsBefore) {
    const std::string padding(200 * 1024, ' ');
    struct Case {
        const char* name;
        std::string body;
        ApiError::Kind kind;
    };
    const Case cases[] = {
        {"not JSON", "{" + padding, ApiError::Kind::NotJsonObject},
        {"not an object", "[" + padding + "]", ApiError::Kind::NotJsonObject},
        {"not the record", R"({"success":true,"countries":"none")" + padding + "}",
         ApiError::Kind::BadRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply = {200, {}, c.body};
        auto client = api();
        Task<SplashResponse> reading = client->splashData();
        while (!reading.isDone()) {
            g_main_context_iteration(nullptr, TRUE);
        }
        try {
            reading.result();
            ADD_FAILURE() << "accepted";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.kind(), c.kind);
        }
    }
}

}  // namespace
}  // namespace pos
