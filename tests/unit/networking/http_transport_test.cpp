/*
 * Tests the HTTP transport alone, below any JSON or login logic: what it sends, what it returns,
 * and which HttpError kind each failure gets. A loopback server records well-formed requests,
 * while a raw listener plays peers that stay silent, hang up or send hand-written bytes. Requests
 * progress only while the main loop runs, so tests start a task, iterate the loop to a known point
 * and then advance the fake clock. That order decides which of the two time-outs is being tested.
 */
#include "networking/http_transport.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <cstdio>

#include "async/fake_clock.h"
#include "async/sync_wait.h"
#include "log_capture.h"
#include "loopback_server.h"
#include "raw_listener.h"

namespace pos {
namespace {

using namespace std::chrono_literals;

std::string headerValue(const HttpHeaders& headers, const std::string& name) {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            return value;
        }
    }
    return "<absent>";
}

// Sets only the address and leaves the other fields at their defaults.
HttpRequest get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

// Sleeps in the main loop between checks, so done() must become true through something that wakes
// this loop; otherwise the wait never ends.
void iterateUntil(const std::function<bool()>& done) {
    while (!done()) {
        g_main_context_iteration(nullptr, TRUE);
    }
}

// Runs whatever is ready and returns as soon as nothing is. Used before checking that a task is
// still pending, so that a time-out already due has had its chance to finish it.
void drainPending() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Runs the task to its end and returns the kind of its HttpError. Other exceptions pass through.
HttpError::Kind failureKind(Task<HttpReply> task) {
    try {
        syncWait(std::move(task));
    } catch (const HttpError& error) {
        return error.kind();
    }
    // FAIL() cannot be used in a function that returns a value, so the failure is recorded and a
    // kind is returned that no caller expects.
    ADD_FAILURE() << "the request did not fail";
    return HttpError::Kind::Other;
}

struct HttpTransportTest : ::testing::Test {
    FakeClock clock;
    // The first limit covers connecting, the second the whole exchange.
    HttpTransport transport{clock, {10s, 30s}};
};

TEST_F(HttpTransportTest, SendsTheRequestAsGivenAndReturnsTheWholeReply) {
    test::LoopbackServer server;
    server.reply = {201, {{"X-Reply", "yes"}}, "{\"ok\":true}"};

    // The fields are, in order, method, address, headers, body and content type.
    HttpReply reply = syncWait(transport.send({"PUT",
                                               server.url("/tessaro/pos/thing?a=1&b=two"),
                                               {{"Authorization", "Basic abc"}, {"Login", ""}},
                                               "{\"name\":\"Ann\"}",
                                               "text/plain"}));

    EXPECT_EQ(reply.status, 201u);
    EXPECT_EQ(reply.body, "{\"ok\":true}");
    // Sent as X-Reply and looked up in lower case, since the case of a header name carries no
    // meaning.
    EXPECT_EQ(headerValue(reply.headers, "x-reply"), "yes");
    ASSERT_EQ(server.received.size(), 1u);
    const auto& request = server.received[0];
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.path, "/tessaro/pos/thing");
    EXPECT_EQ(request.query, "a=1&b=two");
    EXPECT_EQ(request.body, "{\"name\":\"Ann\"}");
    EXPECT_EQ(headerValue(request.headers, "Authorization"), "Basic abc");
    // A header with an empty value must arrive as such and not be left out.
    EXPECT_EQ(headerValue(request.headers, "Login"), "");
    EXPECT_EQ(headerValue(request.headers, "Content-Type"), "text/plain");
}

TEST_F(HttpTransportTest, ContentTypeOfTheRequestWinsOverAStandingHeader) {
    test::LoopbackServer server;
    // The standing header is spelled in lower case on purpose: the request's own content type must
    // replace it whatever its spelling.
    syncWait(transport.send({"POST",
                             server.url(),
                             {{"content-type", "text/plain"}},
                             "",
                             "application/x-www-form-urlencoded"}));
    // With no content type of its own, the request keeps the standing header.
    syncWait(transport.send({"GET", server.url(), {{"content-type", "text/plain"}}, "", ""}));

    ASSERT_EQ(server.received.size(), 2u);
    EXPECT_EQ(headerValue(server.received[0].headers, "Content-Type"),
              "application/x-www-form-urlencoded");
    EXPECT_EQ(server.received[0].body, "");
    EXPECT_EQ(headerValue(server.received[1].headers, "Content-Type"), "text/plain");
}

TEST_F(HttpTransportTest, AnErrorStatusIsAReplyNotATransportFailure) {
    test::LoopbackServer server;
    server.reply = {500, {}, "oops"};
    HttpReply reply = syncWait(transport.send(get(server.url())));
    // The transport reports any status as a reply; turning a 500 into an error is left to the
    // client above it.
    EXPECT_EQ(reply.status, 500u);
    EXPECT_EQ(reply.body, "oops");
}

// A redirect would carry the login key to whatever host the reply names.
TEST_F(HttpTransportTest, ARedirectIsTheReplyAndIsNeverFollowed) {
    test::LoopbackServer elsewhere;
    test::LoopbackServer server;
    // 307 and 308 ask the client to repeat the method and body, whereas 301 and 302 are often
    // followed as a GET, so both families are covered.
    for (unsigned status : {301u, 302u, 307u, 308u}) {
        SCOPED_TRACE(status);
        server.reply = {status, {{"Location", elsewhere.url("/steal")}}, ""};
        HttpReply reply = syncWait(transport.send(
            {"POST", server.url("/start"), {{"Login", "secret"}}, "{}", "application/json"}));
        EXPECT_EQ(reply.status, status);
        EXPECT_EQ(headerValue(reply.headers, "Location"), elsewhere.url("/steal"));
    }
    // Checked after all four statuses, so a single followed redirect is enough to fail.
    EXPECT_TRUE(elsewhere.received.empty());
}

TEST_F(HttpTransportTest, ConcurrentRequestsAllComplete) {
    test::LoopbackServer server;
    // All 20 requests are started before the first is awaited, so they overlap.
    std::vector<Task<HttpReply>> replies;
    for (int i = 0; i < 20; ++i) {
        replies.push_back(transport.send(get(server.url("/n" + std::to_string(i)))));
    }
    // Awaited in starting order, whatever order they finish in: awaiting one runs the main loop
    // that drives the others too.
    for (auto& reply : replies) {
        EXPECT_EQ(syncWait(std::move(reply)).status, 200u);
    }
    EXPECT_EQ(server.received.size(), 20u);
}

TEST_F(HttpTransportTest, ASilentServerTimesOutOnTheOverallTimeOutOnly) {
    test::LoopbackServer server;
    server.holdRequests = true;
    Task<HttpReply> reply = transport.send(get(server.url()));
    iterateUntil([&] { return !server.received.empty(); });

    // Connected and asked: the connect time-out no longer applies.
    clock.advance(29s);
    // At 29 seconds the connect limit of 10 has long passed, so a connect timer still running
    // would have ended the task here.
    drainPending();
    EXPECT_FALSE(reply.isDone());

    // Brings the total to exactly 30 seconds, the overall limit.
    clock.advance(1s);
    EXPECT_EQ(failureKind(std::move(reply)), HttpError::Kind::Timeout);
}

TEST_F(HttpTransportTest, AConnectionThatNeverCompletesTimesOutOnTheConnectTimeOut) {
    // A TLS handshake the peer never answers keeps the connection from standing.
    test::RawListener listener(test::RawListener::Mode::Silent);
    Task<HttpReply> reply = transport.send(get(listener.url("https")));
    // Counts the accepted TCP connection, which is not enough: over https the handshake must
    // finish too before the connection stands.
    iterateUntil([&] { return listener.connections() > 0; });
    drainPending();
    EXPECT_FALSE(reply.isDone());

    // Only 10 of the 30 seconds have passed, so the connect limit alone can have ended the
    // request.
    clock.advance(10s);
    EXPECT_EQ(failureKind(std::move(reply)), HttpError::Kind::Timeout);
}

TEST_F(HttpTransportTest, FailuresWithoutAReplyCarryTheirKind) {
    std::string closedPort;
    {
        // Destroyed at the end of this block, which leaves an address where nothing listens any
        // more.
        test::LoopbackServer gone;
        closedPort = gone.url();
    }
    EXPECT_EQ(failureKind(transport.send(get(closedPort))), HttpError::Kind::NoConnection);

    test::RawListener hangUp(test::RawListener::Mode::HangUp);
    EXPECT_EQ(failureKind(transport.send(get(hangUp.url()))), HttpError::Kind::Dropped);

    // Fails on the address itself, before there is anything to connect to.
    EXPECT_EQ(failureKind(transport.send(get("not a url"))), HttpError::Kind::InvalidRequest);
}

std::string withLength(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// In two chunks, without its closing chunk when `finished` is false.
std::string chunked(const std::string& body, bool finished = true) {
    // A chunk is its size in hexadecimal, a line break, the data and another line break; 500 bytes
    // begin with 1f4.
    auto chunk = [](const std::string& piece) {
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        return size + piece + "\r\n";
    };
    // For the body of 1001 bytes this gives chunks of 500 and 501. Neither exceeds the limit of
    // 1000 alone, so the transport must add them up to refuse the reply.
    const std::size_t half = body.size() / 2;
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk(body.substr(0, half)) +
           chunk(body.substr(half)) + (finished ? "0\r\n\r\n" : "");
}

TEST_F(HttpTransportTest, AReplyBodyOverTheLimitFailsAsTooLargeWhileItIsRead) {
    // Applies to this test's transport only, as the fixture builds a new one each time. The limit
    // is inclusive: 1000 bytes are taken and 1001 refused.
    transport.setMaxReplyBytes(1000);
    const std::string atLimit(1000, 'a');
    const std::string overLimit(1001, 'a');
    struct Case {
        const char* name;
        std::string answer;
        bool taken;
    };
    const Case cases[] = {
        {"length, at the limit", withLength(atLimit), true},
        {"length, one byte over", withLength(overLimit), false},
        {"chunked, at the limit", chunked(atLimit), true},
        {"chunked, one byte over", chunked(overLimit), false},
        // Refused from its header: the body is never waited for.
        {"length far over, body held back", "HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n\r\n",
         false},
        // Refused while streaming: the end is never waited for.
        {"chunked over, end held back", chunked(overLimit, false), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RawListener server(c.answer);
        // In place before the request starts, because the failure must also appear in the log.
        test::LogCapture log;
        Task<HttpReply> reply = transport.send(get(server.url()));
        if (c.taken) {
            EXPECT_EQ(syncWait(std::move(reply)).body, atLimit);
            // The accepted cases end here; what follows is about refusals.
            continue;
        }
        try {
            syncWait(std::move(reply));
            ADD_FAILURE() << "taken";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.kind(), HttpError::Kind::TooLarge);
            EXPECT_NE(std::string(error.what()).find("over the limit of 1000 bytes"),
                      std::string::npos)
                << error.what();
            // The logged text must contain the same message that the exception carries, including
            // the limit.
            EXPECT_NE(log.text().find(error.what()), std::string::npos) << log.text();
        }
    }
}

}  // namespace
}  // namespace pos
