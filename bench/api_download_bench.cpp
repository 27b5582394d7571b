// Downloads a 10,000-product catalogue page by page (500 requests of 20) from the demo back
// office on loopback, through the API client and through a bare libsoup loop, and prints the
// total time and the time per request of each.

#include <libsoup/soup.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "async/sync_wait.h"
#include "networking/custom_dio.h"
#include "networking/http_transport.h"
#include "support/backoffice_process.h"

namespace {

constexpr int kProducts = 10000;
constexpr int kPageSize = 20;
// Whole-number division: 10,000 / 20 gives 500 requests. kProducts has to stay a multiple of
// kPageSize, because a remainder would be dropped, leaving those products unrequested and main
// returning 1.
constexpr int kPages = kProducts / kPageSize;

using Clock = std::chrono::steady_clock;

// Awaits each reply before asking for the next page, so requests run strictly one after another,
// as in the bare loop. The dio parameter is taken by value, so it lives in the coroutine's frame
// across every suspension.
pos::Task<std::size_t> downloadThroughApiClient(pos::CustomDio dio) {
    std::size_t received = 0;
    for (int page = 0; page < kPages; ++page) {
        // The client is asked for again on every page, so whatever getClient costs is part of each
        // measured request.
        auto client = co_await dio.getClient();
        // Offsets run from 0 to 499 * 20 = 9980. No limit is passed here, so the page size the
        // client asks for has to agree with kPageSize.
        pos::ProductResponse reply =
            co_await client->getProducts("1", std::to_string(page * kPageSize));
        // A reply without a product list adds nothing, which leaves the total short and shows up
        // in the exit code.
        received += reply.products ? reply.products->size() : 0;
    }
    co_return received;
}

// Keeps one session for the whole loop so that connections can be reused between requests. The
// bodies are only measured, never parsed, which is why this side returns bytes while the client
// side returns products.
std::size_t downloadThroughBareSoup(const std::string& baseUrl, const std::string& loginKey) {
    SoupSession* session = soup_session_new();
    std::size_t bytes = 0;
    for (int page = 0; page < kPages; ++page) {
        const std::string url = baseUrl + "/tessaro/pos/products?config_id=1&offset=" +
                                std::to_string(page * kPageSize) + "&limit=20";
        SoupMessage* message = soup_message_new("GET", url.c_str());
        SoupMessageHeaders* headers = soup_message_get_request_headers(message);
        soup_message_headers_append(headers, "Authorization",
                                    pos::test::BackofficeProcess::kApiCredential);
        soup_message_headers_append(headers, "Accept", "application/json");
        soup_message_headers_append(headers, "content-type", "text/plain");
        soup_message_headers_append(headers, "Login", loginKey.c_str());
        GError* error = nullptr;
        // Blocks until the whole body has been read. A null body means that error has been set, so
        // its message can be printed.
        GBytes* body = soup_session_send_and_read(session, message, nullptr, &error);
        if (!body) {
            std::fprintf(stderr, "bare request failed: %s\n", error->message);
            g_error_free(error);
            std::exit(1);
        }
        bytes += g_bytes_get_size(body);
        // The body and the message belong to this loop and are released on each pass; the session
        // is released only after the last request.
        g_bytes_unref(body);
        g_object_unref(message);
    }
    g_object_unref(session);
    return bytes;
}

// Divides by kPages, so it only fits a run that made exactly that many requests: 1000 ms in total
// prints as 2.000 ms per request.
void report(const char* what, Clock::duration elapsed) {
    const double totalMs = std::chrono::duration<double, std::milli>(elapsed).count();
    std::printf("%-28s %9.1f ms total  %7.3f ms per request\n", what, totalMs, totalMs / kPages);
}

}  // namespace

int main() {
    pos::test::BackofficeProcess backoffice({"--products", std::to_string(kProducts)});
    const std::string loginKey = pos::test::BackofficeProcess::loginKey();

    pos::Settings settings;
    settings.serverBaseUrl = backoffice.url();
    settings.apiCredential = pos::test::BackofficeProcess::kApiCredential;
    pos::HttpTransport transport{pos::systemClock(), {}};
    // The coroutine reads loginKey from the lambda object, not from its own frame, so the lambda
    // has to outlive every task it returns.
    pos::CustomDio dio(
        settings, [loginKey]() -> pos::Task<std::string> { co_return loginKey; }, transport);

    std::printf("%d products, %d requests of %d, back office on loopback\n", kProducts, kPages,
                kPageSize);

    auto start = Clock::now();
    const std::size_t bytes = downloadThroughBareSoup(backoffice.url(), loginKey);
    report("bare libsoup loop (floor)", Clock::now() - start);

    // The clock is restarted here so that printing the first report is not charged to the client.
    start = Clock::now();
    const std::size_t products = pos::syncWait(downloadThroughApiClient(dio));
    report("APIClient.getProducts", Clock::now() - start);

    std::printf("received %zu products (%zu bytes on the bare loop)\n", products, bytes);
    // Only the client's product count decides the exit code; a short download makes the run fail.
    return products == static_cast<std::size_t>(kProducts) ? 0 : 1;
}
