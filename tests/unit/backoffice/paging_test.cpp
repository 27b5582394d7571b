/*
 * Checks that the back office's paged lists can be read to their end by offset alone. Each test
 * starts its own back office process with chosen row counts and hands it to a shared walk, which
 * fetches page after page over HTTP and collects the ids. A table of endpoints supplies the path
 * and JSON keys, so different lists pass through the same checks.
 */
#include <gtest/gtest.h>

#include <set>

#include "http_call.h"

namespace pos::test {
namespace {

struct PagedEndpoint {
    const char* path;
    const char* listKey;
    const char* totalKey;
    const char* countOption;
};

const PagedEndpoint kPaged[] = {
    {"products", "products", "product_count", "--products"},
    {"customers", "customers", "customer_count", "--customers"},
    {"categories", "pos_categories", "category_count", "--categories"},
};

// Walks the pages of 20 as the till does, until an empty page; returns the ids received.
std::vector<long long> walk(const BackofficeProcess& backoffice, const PagedEndpoint& endpoint,
                            std::optional<long long> expectedTotal) {
    std::vector<long long> ids;
    // With 45 rows the offsets 0, 20, 40 and 60 bring 20, 20, 5 and 0 items; the short page does
    // not end the walk, the empty one does.
    for (int offset = 0;; offset += 20) {
        const auto reply =
            apiCall(backoffice, "GET",
                    std::string(endpoint.path) + "?config_id=1&offset=" + std::to_string(offset) +
                        "&limit=20");
        EXPECT_EQ(reply.status, 200u);
        const auto body = reply.json();
        EXPECT_EQ(body["success"], true);
        // Without an expected total the key must be absent altogether, not merely zero.
        if (expectedTotal) {
            EXPECT_EQ(body[endpoint.totalKey], *expectedTotal);
        } else {
            EXPECT_FALSE(body.contains(endpoint.totalKey));
        }
        const auto& list = body[endpoint.listKey];
        EXPECT_LE(list.size(), 20u);
        // The offset bound ends the loop if the server keeps sending items: it stops at offset
        // 1020 and drops that page's ids.
        if (list.empty() || offset > 1000) break;
        for (const auto& item : list) ids.push_back(item["id"].get<long long>());
    }
    return ids;
}

TEST(BackofficePaging, PagesReachTheEndWithAndWithoutTotals) {
    for (const bool omitTotals : {false, true}) {
        std::vector<std::string> args = {"--products", "45",           "--customers",
                                         "45",         "--categories", "45"};
        if (omitTotals) args.push_back("--omit-totals");
        BackofficeProcess backoffice(args);
        for (const auto& endpoint : kPaged) {
            SCOPED_TRACE(std::string(endpoint.path) + (omitTotals ? " without totals" : ""));
            const auto ids = walk(backoffice, endpoint,
                                  omitTotals ? std::nullopt : std::optional<long long>(45));
            EXPECT_EQ(ids.size(), 45u);
            // A page that overlaps its neighbour could still give 45 ids, so the distinct ones are
            // counted too.
            EXPECT_EQ(std::set<long long>(ids.begin(), ids.end()).size(), 45u) << "a repeated id";
        }
        const auto requests = backoffice.requests();
        ASSERT_FALSE(requests.empty());
        // The last walk must have asked for offset 60, one page past the 5 items at offset 40.
        EXPECT_EQ(requests.back().queryValue("offset"), "60");
    }
}

TEST(BackofficePaging, AnEmptyCatalogueIsOneEmptyPage) {
    BackofficeProcess backoffice({"--products", "0", "--customers", "0", "--categories", "0"});
    for (const auto& endpoint : kPaged) {
        SCOPED_TRACE(endpoint.path);
        // The 0 becomes an optional that holds a value, so the total must be present and zero.
        EXPECT_TRUE(walk(backoffice, endpoint, 0).empty());
    }
}

// Pages are served from the ordered ids read at the first page; a customer created later must
// still join the end of the list and the total.
TEST(BackofficePaging, ACustomerCreatedAfterPagingJoinsTheEnd) {
    BackofficeProcess backoffice({"--products", "0", "--customers", "25"});
    const PagedEndpoint& customers = kPaged[1];
    ASSERT_EQ(walk(backoffice, customers, 25).size(), 25u);
    const auto created = apiCall(backoffice, "POST", "customer/create", R"({"name":"Late"})");
    ASSERT_EQ(created.status, 200u);
    const auto id = created.json()["partner_id"].get<long long>();
    const auto ids = walk(backoffice, customers, 26);
    ASSERT_EQ(ids.size(), 26u);
    EXPECT_EQ(ids.back(), id);
}

}  // namespace
}  // namespace pos::test
