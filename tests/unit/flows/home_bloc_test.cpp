#include "flows/home/home_bloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "flow_fixture.h"

namespace pos {
namespace {

using namespace std::chrono_literals;
using test::FlowTest;

constexpr const char* kProducts = "/tessaro/pos/products";
constexpr const char* kUnits = "/tessaro/pos/product/uom";
constexpr const char* kCustomers = "/tessaro/pos/customers";

struct HomeBlocTest : FlowTest {
    // The demo cashier in Main Street Store.
    void startShop(std::vector<std::string> args) {
        // Without customers the download ends with its first page, inside the test.
        if (std::find(args.begin(), args.end(), "--customers") == args.end()) {
            args.insert(args.end(), {"--customers", "0"});
        }
        startOffice(std::move(args));
        POSConfig shop;
        shop.id = 1;
        syncWait(prefs.saveShopNameAndId(shop));
    }
    std::unique_ptr<HomeBloc> openGrid() {
        auto bloc = std::make_unique<HomeBloc>(services());
        bloc->stream().listen([this](const auto& value) { received.push_back(value); });
        return bloc;
    }
    bool finished() const {
        return !received.empty() && received.back().status == Status::COMPLETED &&
               received.back().isLoading == true;
    }
    int errors() const {
        return static_cast<int>(
            std::count_if(received.begin(), received.end(),
                          [](const auto& value) { return value.status == Status::ERROR; }));
    }
    std::size_t storedProducts() {
        settle();
        return syncWait(db.getProducts()).size();
    }
    // Pages asked ahead may reach the back office in any order: the offsets asked, sorted.
    std::vector<std::string> sortedOffsets(const std::string& path) const {
        auto found = offsets(path);
        std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
            return std::stoll(a) < std::stoll(b);
        });
        return found;
    }
    std::int64_t highestOffset(const std::string& path) const {
        std::int64_t highest = -1;
        for (const auto& offset : offsets(path)) {
            highest = std::max<std::int64_t>(highest, std::stoll(offset));
        }
        return highest;
    }
    std::vector<Response<ProductList>> received;
};

TEST_F(HomeBlocTest, ProductPagesStopOnceTheOffsetReachesTheTotal) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> pages;
        std::size_t products;
    };
    const Case cases[] = {
        {{"--products", "0"}, {"0"}, 0},
        {{"--products", "20"}, {"0", "20"}, 20},
        {{"--products", "45"}, {"0", "20", "40", "60"}, 45},
        {{"--products", "45", "--omit-totals"}, {"0"}, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size() == 3 ? "no total" : c.args[1].c_str());
        // Each case downloads into an empty database of its own.
        const auto folder = dir / ("case-" + std::to_string(&c - cases));
        std::filesystem::create_directories(folder);
        MyDatabase own(folder / "pos.db");
        startShop(c.args);
        received.clear();
        FlowServices flow = services();
        HomeBloc bloc({flow.dio, flow.prefs, own, flow.clock});
        bloc.stream().listen([this](const auto& value) { received.push_back(value); });
        runUntil([&] { return finished(); }, "the final result");
        EXPECT_EQ(sortedOffsets(kProducts), c.pages);
        EXPECT_EQ(received.front().status, Status::LOADING);
        EXPECT_EQ(received.back().data->size(), c.products);
        // One value per page; each intermediate one holds everything so far and is not the last.
        ASSERT_EQ(received.size(), 1 + c.pages.size());
        for (std::size_t i = 1; i + 1 < received.size(); ++i) {
            EXPECT_EQ(received[i].isLoading, false);
            EXPECT_EQ(received[i].data->size(), std::min<std::size_t>(20 * i, c.products));
            // Earlier values share the list and keep their own length.
            EXPECT_EQ(received[i].data->items, received.back().data->items);
        }
        own.drain();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        EXPECT_EQ(syncWait(own.getProducts()).size(), c.products);
    }
}

TEST_F(HomeBlocTest, AStoredCatalogueIsShownWithoutAskingForProducts) {
    startShop({"--products", "45"});
    {
        auto bloc = openGrid();
        runUntil([&] { return finished(); }, "the download");
    }
    received.clear();
    auto bloc = openGrid();
    runUntil([&] { return finished(); }, "the stored products");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received.back().data->size(), 45u);
    EXPECT_EQ(offsets(kProducts).size(), 4u);  // the first grid's download only
    EXPECT_EQ(offsets(kUnits).size(), 2u);     // units are asked for all the same
}

TEST_F(HomeBlocTest, AFailingPageIsRetriedWithGrowingPausesUpToTheBound) {
    startShop({"--products", "45", "--fault", "getProducts:status=500,offset=20"});
    auto bloc = openGrid();
    auto failuresAt20 = [&] {
        const auto asked = offsets(kProducts);
        return static_cast<std::size_t>(std::count(asked.begin(), asked.end(), "20"));
    };
    for (int attempt = 1; attempt <= HomeBloc::kPageAttempts; ++attempt) {
        SCOPED_TRACE(attempt);
        runUntil([&] { return errors() == attempt; }, "a failed attempt");
        EXPECT_EQ(failuresAt20(), static_cast<std::size_t>(attempt));
        EXPECT_EQ(received.back().message, "Something went wrong, Please try again later.");
        if (attempt == HomeBloc::kPageAttempts) {
            break;
        }
        // No retry before the pause is over; the pause doubles each time.
        const auto pause = HomeBloc::kFirstRetryPause * (1 << (attempt - 1));
        clock.advance(pause - 1ms);
        settle();
        EXPECT_EQ(failuresAt20(), static_cast<std::size_t>(attempt));
        clock.advance(1ms);
    }
    EXPECT_EQ(clock.pendingTimers(), 0u);
    clock.advance(1h);
    settle();
    EXPECT_EQ(failuresAt20(), static_cast<std::size_t>(HomeBloc::kPageAttempts));
    EXPECT_EQ(received.back().status, Status::ERROR);
    EXPECT_EQ(storedProducts(), 20u);  // the page before the failures stays stored
}

TEST_F(HomeBlocTest, APageThatRecoversContinuesTheDownload) {
    startShop({"--products", "45", "--fault", "getProducts:status=503,offset=20,times=2"});
    auto bloc = openGrid();
    for (int failure = 1; failure <= 2; ++failure) {
        runUntil([&] { return errors() == failure; }, "a failed attempt");
        clock.advance(1h);
    }
    runUntil([&] { return finished(); }, "the final result");
    // The pages asked ahead of the failing one were kept, not asked again.
    EXPECT_EQ(sortedOffsets(kProducts),
              (std::vector<std::string>{"0", "20", "20", "20", "40", "60"}));
    EXPECT_EQ(received.back().data->size(), 45u);
}

TEST_F(HomeBlocTest, SyncKeepsTheStoredCatalogueUntilTheFirstPageArrives) {
    startShop({"--products", "45"});
    auto bloc = openGrid();
    runUntil([&] { return finished(); }, "the download");
    // A product the back office no longer offers: a completed sync must drop it.
    std::vector<Product> gone(1);
    gone[0].id = 999999;
    issue(db.insertProducts(gone));
    ASSERT_EQ(storedProducts(), 46u);

    office->setFault("getProducts:status=503");
    received.clear();
    issue(bloc->getUOMList(true));
    runUntil([&] { return !received.empty() && received.back().status == Status::ERROR; },
             "the failed sync");
    EXPECT_EQ(received.front().status, Status::LOADING);
    EXPECT_EQ(storedProducts(), 46u);  // the back office was unreachable: nothing deleted

    office->clearFaults();
    clock.advance(1h);
    runUntil([&] { return finished(); }, "the sync");
    EXPECT_EQ(received.back().data->size(), 45u);
    EXPECT_EQ(offsets(kProducts).size(), 4u + 1 + 4);
    EXPECT_EQ(storedProducts(), 45u);
}

TEST_F(HomeBlocTest, CustomersAreDownloadedPageByPageIntoTheDatabase) {
    startShop({"--customers", "45", "--products", "0"});
    auto bloc = openGrid();
    runUntil([&] { return !bloc->downloadingCustomers(); }, "the customer pages");
    settle();
    EXPECT_EQ(sortedOffsets(kCustomers), (std::vector<std::string>{"0", "20", "40", "60"}));
    EXPECT_EQ(bloc->customerOffset(), 60);
    EXPECT_EQ(syncWait(db.getCustomers()).size(), 45u);
}

// A server whose count runs ahead of its rows is not asked again and again, and records
// without an id (all their fields null) are never stored under an id SQLite makes up.
TEST_F(HomeBlocTest, AnEmptyPageEndsADownloadAndRecordsWithoutIdAreSkipped) {
    startShop({"--products", "45", "--customers", "45"});
    office->setFault("getProducts:blank,offset=0");
    // Late, so the pages asked ahead of it are in when it ends the download.
    office->setFault("getCustomers:hollow,delay=200,offset=20");
    auto bloc = openGrid();
    runUntil([&] { return finished(); }, "the products");
    runUntil([&] { return !bloc->downloadingCustomers(); }, "the customer pages");
    settle();
    EXPECT_EQ(sortedOffsets(kProducts), (std::vector<std::string>{"0", "20", "40", "60"}));
    EXPECT_EQ(received.back().data->size(), 25u) << "the blank page adds nothing";
    EXPECT_EQ(storedProducts(), 25u);
    // The pages asked ahead of the empty one are dropped, not stored.
    EXPECT_EQ(sortedOffsets(kCustomers), (std::vector<std::string>{"0", "20", "40", "60"}));
    EXPECT_EQ(bloc->customerOffset(), 20);
    EXPECT_EQ(syncWait(db.getCustomers()).size(), 20u);
}

// A first download cut off part way (the till closed, crashed, lost the network) goes on at
// the next start where it stopped, and ends with every product stored once.
TEST_F(HomeBlocTest, ADownloadCutOffGoesOnAtTheNextStart) {
    for (const std::int64_t cutAt : {20, 40, 80}) {
        SCOPED_TRACE(cutAt);
        const auto folder = dir / ("cut-" + std::to_string(cutAt));
        std::filesystem::create_directories(folder);
        MyDatabase own(folder / "pos.db");
        startShop({"--products", "95"});
        office->setFault("getProducts:drop,offset=" + std::to_string(cutAt));
        FlowServices flow = services();
        FlowServices stored{flow.dio, flow.prefs, own, flow.clock};
        const std::string failing = std::to_string(cutAt);
        {
            // The page at the cut fails; the till is closed while it waits to try again, with
            // the pages after the cut asked ahead (up to the last one the count allows).
            HomeBloc first(stored);
            bool failed = false;
            first.stream().listen(
                [&](const auto& value) { failed = failed || value.status == Status::ERROR; });
            const std::int64_t lastAhead = std::min<std::int64_t>(
                cutAt + (HomeBloc::kPagesInFlight - 1) * HomeBloc::kPageSize, 100);
            const std::size_t askedByFirst = lastAhead / HomeBloc::kPageSize + 1;
            // (libsoup may send a dropped request twice.)
            auto allAsked = [&] {
                auto asked = sortedOffsets(kProducts);
                asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
                return asked.size() == askedByFirst;
            };
            runUntil([&] { return failed && allAsked(); }, "the failing page");
            settle();
        }
        // The closed till's pending pause runs out and ends its download's coroutines.
        clock.advance(std::chrono::hours(1));
        settle();
        own.drain();
        EXPECT_EQ(syncWait(own.getProducts()).size(), std::size_t(cutAt));
        EXPECT_EQ(syncWait(own.getCatalogueDownloadOffset()), cutAt);

        office->clearFaults();
        const std::size_t askedBefore = offsets(kProducts).size();
        received.clear();
        HomeBloc next(stored);
        next.stream().listen([this](const auto& value) { received.push_back(value); });
        runUntil([&] { return finished(); }, "the rest of the catalogue");
        const auto asked = offsets(kProducts);
        ASSERT_GT(asked.size(), askedBefore);
        EXPECT_EQ(asked[askedBefore], failing) << "it goes on where it stopped";
        EXPECT_EQ(received.back().data->size(), 95u);
        own.drain();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        EXPECT_EQ(syncWait(own.getProducts()).size(), 95u);
        EXPECT_EQ(syncWait(own.getCatalogueDownloadOffset()), std::nullopt);
    }
}

// Later pages are asked while one is stored, a few at a time, and replies that come out of
// order are still stored and published in offset order, each product once.
TEST_F(HomeBlocTest, PagesAskedAheadAreHandledInOffsetOrder) {
    startShop({"--products", "130", "--customers", "130"});
    // Page 20 comes last of the first three, page 60 after 80.
    office->setFault("getProducts:delay=300,offset=20");
    office->setFault("getProducts:delay=150,offset=60");
    office->setFault("getCustomers:delay=300,offset=20");
    std::vector<std::int64_t> askedWhenHandled;
    std::vector<std::string> askedAtFirstPage;
    auto bloc = std::make_unique<HomeBloc>(services());
    bloc->stream().listen([&](const Response<ProductList>& value) {
        received.push_back(value);
        if (value.status == Status::COMPLETED && askedWhenHandled.size() < 8) {
            if (askedWhenHandled.empty()) {
                askedAtFirstPage = offsets(kProducts);
            }
            askedWhenHandled.push_back(highestOffset(kProducts));
        }
    });
    runUntil([&] { return finished() && !bloc->downloadingCustomers(); }, "both downloads");

    // Only the first page before the count is known; then never beyond the last page it allows.
    EXPECT_EQ(askedAtFirstPage, std::vector<std::string>{"0"});
    EXPECT_EQ(sortedOffsets(kProducts),
              (std::vector<std::string>{"0", "20", "40", "60", "80", "100", "120", "140"}));
    EXPECT_EQ(sortedOffsets(kCustomers),
              (std::vector<std::string>{"0", "20", "40", "60", "80", "100", "120", "140"}));
    // While page N is stored, at most the pages up to N + 40 have been asked.
    ASSERT_EQ(askedWhenHandled.size(), 8u);
    for (std::size_t page = 0; page < askedWhenHandled.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_LE(
            askedWhenHandled[page],
            static_cast<std::int64_t>(page + HomeBloc::kPagesInFlight - 1) * HomeBloc::kPageSize);
    }
    // One value per page, in offset order: ids rise through the list (the back office pages by
    // id), so nothing is twice, out of place or missing.
    ASSERT_EQ(received.size(), 1u + 8u);
    for (std::size_t i = 1; i + 1 < received.size(); ++i) {
        EXPECT_EQ(received[i].data->size(), std::min<std::size_t>(20 * i, 130));
    }
    const ProductList& all = *received.back().data;
    ASSERT_EQ(all.size(), 130u);
    for (std::size_t i = 1; i < all.size(); ++i) {
        ASSERT_LT(all[i - 1]->id, all[i]->id) << "at " << i;
    }
    EXPECT_EQ(storedProducts(), 130u);
    EXPECT_EQ(syncWait(db.getCustomers()).size(), 130u);
    EXPECT_EQ(syncWait(db.getCatalogueDownloadOffset()), std::nullopt);
}

// A page that fails while later pages are asked or in already: it is asked again after the
// pause, the later pages' replies are kept, and every product is stored once.
TEST_F(HomeBlocTest, AFailedPageAmongPagesAskedAheadIsAskedAgainAlone) {
    struct Case {
        const char* name;
        std::vector<std::string> faults;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        // Fails late, after the two pages behind it are in.
        {"the page being stored",
         {"getProducts:status=500,delay=200,offset=20,times=1"},
         {"0", "20", "20", "40", "60", "80", "100"}},
        // Fails while waiting behind a late page, then comes up for storing.
        {"a page asked ahead",
         {"getProducts:delay=200,offset=20", "getProducts:status=503,offset=40,times=1"},
         {"0", "20", "40", "40", "60", "80", "100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = dir / c.name;
        std::filesystem::create_directories(folder);
        MyDatabase own(folder / "pos.db");
        startShop({"--products", "100"});
        for (const auto& fault : c.faults) {
            office->setFault(fault);
        }
        received.clear();
        FlowServices flow = services();
        HomeBloc bloc({flow.dio, flow.prefs, own, flow.clock});
        bloc.stream().listen([this](const auto& value) { received.push_back(value); });
        runUntil([&] { return errors() == 1; }, "the failure");
        clock.advance(HomeBloc::kFirstRetryPause);
        runUntil([&] { return finished(); }, "the final result");
        EXPECT_EQ(errors(), 1);
        EXPECT_EQ(sortedOffsets(kProducts), c.asked);
        const ProductList& all = *received.back().data;
        ASSERT_EQ(all.size(), 100u);
        for (std::size_t i = 1; i < all.size(); ++i) {
            ASSERT_LT(all[i - 1]->id, all[i]->id) << "at " << i;
        }
        own.drain();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        EXPECT_EQ(syncWait(own.getProducts()).size(), 100u);
    }
}

TEST(HomeBlocUnits, UnitsAreAppliedByTheProductsOwnIdOnly) {
    std::vector<UOMModel> units(2);
    units[0].id = 7;
    units[0].name = "Dozens";
    units[1].id = 5;
    units[1].name = "kg";
    std::vector<Product> products(2);
    products[0].id = 5;  // its own id has a unit
    products[0].uomId = 7;
    products[0].uomName = "Units";
    products[1].id = 6;  // only its unit id has one
    products[1].uomId = 5;
    products[1].uomName = "Units";
    HomeBloc::addUOMList(units, products);
    EXPECT_EQ(products[0].uomId, 5);
    EXPECT_EQ(products[0].uomName, "kg");
    EXPECT_EQ(products[1].uomId, 5);
    EXPECT_EQ(products[1].uomName, "Units");
}

TEST(HomeBlocUnits, UnitTaxIsTheShortestNumberText) {
    struct Case {
        std::optional<std::string> unitPrice;
        std::optional<std::string> inclusive;
        const char* tax;
    };
    const Case cases[] = {
        {"100", "115", "0.15"},           {"10", "10", "0.0"}, {"0", "5", "Infinity"},
        {"0", "-5", "-Infinity"},         {"0", "0", "NaN"},   {std::nullopt, std::nullopt, "NaN"},
        {"3", "4", "0.3333333333333333"},
    };
    for (const auto& c : cases) {
        Product product;
        product.unitPrice = c.unitPrice;
        product.priceTaxInclusive = c.inclusive;
        EXPECT_EQ(HomeBloc::unitTax(product), c.tax) << c.unitPrice.value_or("absent");
    }
    Product unreadable;
    unreadable.unitPrice = "ten";
    EXPECT_THROW(HomeBloc::unitTax(unreadable), std::invalid_argument);
}

}  // namespace
}  // namespace pos
