/*
 * Tests how SearchProvider turns typed text into catalogue queries and decides which answers to
 * show. Most tests replace both queries with recorders that hold each call open, so a test chooses
 * when, in what order and with how many products a query is answered. A fake clock drives the
 * pause after which a long list is read in full. The last test uses a real database to check what
 * the barcode and name queries match.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <memory>
#include <string>
#include <vector>

#include "async/completion_source.h"
#include "async/fake_clock.h"
#include "async/sync_wait.h"
#include "providers/search_provider.h"
#include "storage/database/my_database.h"
#include "support/temp_dir.h"

namespace pos::test {
namespace {

// The default code is derived from the id, so a search for "code-2" can be expected to find
// product 2.
Product product(std::int64_t id, std::string name, std::string barcode) {
    Product p;
    p.id = id;
    p.displayName = std::move(name);
    p.barcode = std::move(barcode);
    p.defaultCode = "CODE-" + std::to_string(id);
    return p;
}

// Queries that wait until the test completes them, each recorded as "barcode:<text>" or
// "name:<text>" with its limit.
class SearchProviderTest : public ::testing::Test {
  protected:
    // One query in flight. The limit is nullopt when the whole list was asked for, and the source
    // is what a test completes or fails.
    struct Pending {
        std::string call;
        std::optional<std::size_t> limit;
        CompletionSource<std::vector<Product>> source;
    };

    // Converts the products to the shared pointers the provider expects. An error set on the
    // source is rethrown by the co_await and so reaches the provider like a failed query.
    static Task<SearchProvider::Results> shared(Task<std::vector<Product>> found) {
        std::vector<Product> products = co_await found;
        SearchProvider::Results results;
        for (auto& product : products) {
            results.push_back(std::make_shared<Product>(std::move(product)));
        }
        co_return results;
    }

    // The cancel argument is ignored on purpose: a superseded query can still be answered late,
    // which the ordering tests need.
    SearchProvider::Query recorder(std::string kind) {
        return [this, kind](std::string text, std::optional<std::size_t> limit,
                            MyDatabase::SearchCancel) {
            pending.push_back({kind + ":" + text, limit, {}});
            return shared(pending.back().source.task());
        };
    }

    // Completes the query issued at `index` with this many products.
    void completeWith(std::size_t index, std::size_t count) {
        std::vector<Product> found;
        for (std::size_t id = 1; id <= count; ++id) {
            found.push_back(product(static_cast<std::int64_t>(id), pending[index].call, ""));
        }
        // The provider takes in the answer during this call; the tests read results() straight
        // afterwards.
        pending[index].source.setValue(std::move(found));
    }

    // Completes the query issued at `index` with one product named after its call.
    void complete(std::size_t index) {
        pending[index].source.setValue(std::vector<Product>{product(1, pending[index].call, "")});
    }

    std::string shown() const {
        const auto& results = search.results();
        return results.empty() ? "" : *results[0]->displayName;
    }

    std::vector<Pending> pending;
    FakeClock clock;
    // Declared after pending and clock because its queries write to the one and it is given the
    // other; members are destroyed in reverse, so both outlive it.
    SearchProvider search{recorder("barcode"), recorder("name"), clock};
    int notified = 0;
    sigc::connection counter = search.signalChanged().connect([this] { ++notified; });
};

// Digits with an optional leading minus go to the barcode query. Other text goes to the name query
// if it holds an ASCII letter, digit or underscore, so "12 " with its blank is a name. Text with
// none of these runs no query.
TEST_F(SearchProviderTest, TextChoosesTheQuery) {
    struct Case {
        std::string text;
        std::string call;  // "" when no query runs
    };
    const std::vector<Case> cases{
        {"4006381333931", "barcode:4006381333931"},
        {"-12", "barcode:-12"},
        {"tea", "name:tea"},
        {"AB-12", "name:AB-12"},
        {"1,5 kg", "name:1,5 kg"},
        {"12 ", "name:12 "},
        {"_", "name:_"},
        {"--", ""},
        {"-", ""},
        {" ", ""},
        {"\xC3\xA9", ""},  // a letter outside ASCII
    };
    for (const auto& c : cases) {
        // Keeps index 0 for the current row's query; an empty list then means that the row ran
        // none.
        pending.clear();
        issue(search.queryProductFromDatabase(c.text));
        EXPECT_EQ(pending.empty() ? "" : pending[0].call, c.call) << '"' << c.text << '"';
    }
}

TEST_F(SearchProviderTest, TypingThenDeletingShowsEachStepInTurn) {
    issue(search.queryProductFromDatabase("1"));
    issue(search.queryProductFromDatabase("12"));
    issue(search.queryProductFromDatabase("1"));
    ASSERT_EQ(pending.size(), 3U);
    std::vector<std::string> seen;
    // Connected after the queries are issued, so it records just the answers and the final
    // clearing.
    sigc::connection connection = search.signalChanged().connect([&] { seen.push_back(shown()); });
    // Answers arriving in the order typed are shown one by one, although newer queries are already
    // under way. An answer is dropped for being older than what is shown, not for being
    // superseded.
    for (std::size_t i = 0; i < pending.size(); ++i) complete(i);
    issue(search.queryProductFromDatabase(""));
    EXPECT_EQ(seen, (std::vector<std::string>{"barcode:1", "barcode:12", "barcode:1", ""}));
    EXPECT_TRUE(search.results().empty());
}

TEST_F(SearchProviderTest, OnlyBlanksLeaveResultsAndListenersAlone) {
    issue(search.queryProductFromDatabase("tea"));
    complete(0);
    ASSERT_EQ(notified, 1);
    issue(search.queryProductFromDatabase(" "));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(shown(), "name:tea");
}

TEST_F(SearchProviderTest, AnOlderResultNeverOverwritesANewerOne) {
    issue(search.queryProductFromDatabase("t"));
    issue(search.queryProductFromDatabase("te"));
    complete(1);
    // The older answer is discarded without a notification, so the count stays at one.
    complete(0);
    EXPECT_EQ(shown(), "name:te");
    EXPECT_EQ(notified, 1);

    // Clearing the field wins over a query still on its way.
    issue(search.queryProductFromDatabase("tea"));
    issue(search.queryProductFromDatabase(""));
    // Index 2 is "tea": the empty text cleared the results at once without issuing a query. That
    // clearing is the second notification, and the late answer adds none.
    complete(2);
    EXPECT_TRUE(search.results().empty());
    EXPECT_EQ(notified, 2);
}

TEST_F(SearchProviderTest, ALongListShowsItsFirstMatchesAtOnceAndTheRestOnceTypingPauses) {
    constexpr std::size_t first = SearchProvider::kFirstMatches;
    issue(search.queryProductFromDatabase("t"));
    ASSERT_EQ(pending.size(), 1U);
    EXPECT_EQ(pending[0].limit, first);
    // Exactly as many products as the limit means there may be more, so the provider plans to read
    // the whole list after the pause.
    completeWith(0, first);
    EXPECT_EQ(search.results().size(), first);

    // The next keystroke comes before the pause: the whole list of "t" is never read.
    clock.advance(SearchProvider::kWholeListAfter - std::chrono::milliseconds(1));
    issue(search.queryProductFromDatabase("te"));
    completeWith(1, first);
    clock.advance(std::chrono::milliseconds(1));
    // The pause that began with the answer to "t" is now over, yet no third query exists: typing
    // "te" cancelled the plan.
    ASSERT_EQ(pending.size(), 2U);

    clock.advance(SearchProvider::kWholeListAfter);
    ASSERT_EQ(pending.size(), 3U);
    EXPECT_EQ(pending[2].call, "name:te");
    EXPECT_EQ(pending[2].limit, std::nullopt);
    // An answer without a limit is taken whole and replaces the first batch.
    completeWith(2, 5000);
    EXPECT_EQ(search.results().size(), 5000U);
    EXPECT_EQ(shown(), "name:te");

    // Fewer matches than the first batch: that was the whole list.
    issue(search.queryProductFromDatabase("tea"));
    completeWith(3, 3);
    clock.advance(SearchProvider::kWholeListAfter * 2);
    // Four queries in total: three products are fewer than the limit, so even twice the pause
    // brings no second read.
    EXPECT_EQ(pending.size(), 4U);
    EXPECT_EQ(search.results().size(), 3U);
}

TEST_F(SearchProviderTest, AFailedQueryKeepsTheResults) {
    issue(search.queryProductFromDatabase("tea"));
    complete(0);
    // Held instead of issued, so that the error can be observed by awaiting it. It must reach the
    // caller while the results of "tea" stay on screen.
    auto failing = search.queryProductFromDatabase("tean");
    pending[1].source.setError(std::make_exception_ptr(std::runtime_error("disk")));
    EXPECT_THROW(syncWait(std::move(failing)), std::runtime_error);
    EXPECT_EQ(shown(), "name:tea");
}

TEST(SearchProviderDatabase, BarcodesAndNamesComeFromTheStoredCatalogue) {
    TempDir dir;
    MyDatabase db(dir / "search.db");
    std::vector<Product> catalogue{product(1, "Green tea 20 bags", "4006381333931"),
                                   product(2, "Coffee 500g", "5012345678900"),
                                   product(3, "2024 calendar", "111")};
    // Not awaited; the searches below are still expected to see these products.
    issue(db.insertProducts(catalogue));
    SearchProvider search(db);

    auto ids = [&](const std::string& text) {
        syncWait(search.queryProductFromDatabase(text));
        std::vector<std::int64_t> found;
        for (const auto& p : search.results()) found.push_back(*p.get()->id);
        return found;
    };
    // Barcodes match on any part: 0063 sits inside 4006381333931. Names and default codes match
    // regardless of case.
    EXPECT_EQ(ids("0063"), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(ids("TEA"), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(ids("code-2"), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(ids("2024"), (std::vector<std::int64_t>{})) << "digits search barcodes only";
    db.drain();
}

}  // namespace
}  // namespace pos::test
