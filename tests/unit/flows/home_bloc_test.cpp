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
        EXPECT_EQ(offsets(kProducts), c.pages);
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
    auto failuresAt20 = [&] { return offsets(kProducts).size() - 1; };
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
    EXPECT_EQ(offsets(kProducts), (std::vector<std::string>{"0", "20", "20", "20", "40", "60"}));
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
    runUntil([&] { return offsets(kCustomers).size() == 4; }, "the customer pages");
    settle();
    EXPECT_EQ(offsets(kCustomers), (std::vector<std::string>{"0", "20", "40", "60"}));
    EXPECT_EQ(bloc->customerOffset(), 60);
    EXPECT_EQ(syncWait(db.getCustomers()).size(), 45u);
}

// A server whose count runs ahead of its rows is not asked again and again, and records
// without an id (all their fields null) are never stored under an id SQLite makes up.
TEST_F(HomeBlocTest, AnEmptyPageEndsADownloadAndRecordsWithoutIdAreSkipped) {
    startShop({"--products", "45", "--customers", "45"});
    office->setFault("getProducts:blank,offset=0");
    office->setFault("getCustomers:hollow,offset=20");
    auto bloc = openGrid();
    runUntil([&] { return finished(); }, "the products");
    runUntil([&] { return offsets(kCustomers).size() == 2; }, "the customer pages");
    settle();
    EXPECT_EQ(offsets(kProducts), (std::vector<std::string>{"0", "20", "40", "60"}));
    EXPECT_EQ(received.back().data->size(), 25u) << "the blank page adds nothing";
    EXPECT_EQ(storedProducts(), 25u);
    EXPECT_EQ(offsets(kCustomers), (std::vector<std::string>{"0", "20"}));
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
            // The page at the cut fails; the till is closed while it waits to try again.
            HomeBloc first(stored);
            runUntil(
                [&] {
                    const auto asked = offsets(kProducts);
                    return !asked.empty() && asked.back() == failing;
                },
                "the failing page");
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
