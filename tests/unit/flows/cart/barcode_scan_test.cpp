/*
 * Checks what a scanned barcode does to the cart. The fixture stores two products in a test
 * database and opens a cart over it; each scan then looks up the code there and adds the match.
 * Results are read from the cart in memory and from its table, which must agree.
 */
#include "flows/dashboard/barcode_scan_logic.h"

#include <gtest/gtest.h>

#include "async/fake_clock.h"
#include "unit/storage/database_test_support.h"

namespace pos::test {
namespace {

class BarcodeScanTest : public DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        std::vector<Product> catalogue{makeProduct(1, "Cola", "C1", "5000112"),
                                       makeProduct(2, "Tea", "T1", "5000113")};
        // A quantity other than 1 shows whether a scan takes the catalogue's number or starts
        // afresh.
        catalogue[1].unitCount = 6;
        issue(db().insertProducts(catalogue));
        cart = std::make_unique<CartCountNotifier>(db(), clock);
        settle();
    }

    // Waits for the scan to finish and returns the message to show, or nullopt when there is none.
    std::optional<std::string> scan(std::string result) {
        return syncWait(addScannedProduct(std::move(result), db(), *cart));
    }

    std::vector<std::string> cartRows() {
        return column("SELECT id || ':' || unit_count FROM cart");
    }

    FakeClock clock;
    std::unique_ptr<CartCountNotifier> cart;
};

TEST_F(BarcodeScanTest, CancelOrUnknownBarcodeLeavesTheCart) {
    EXPECT_EQ(scan("-1"), std::nullopt) << "cancelling shows nothing";
    EXPECT_EQ(scan("999"), "No product with barcode 999");
    EXPECT_EQ(cart->count(), 0u);
    EXPECT_TRUE(cartRows().empty());
}

TEST_F(BarcodeScanTest, KnownBarcodeAddsTheCatalogueRowThenOneMore) {
    EXPECT_EQ(scan("5000113"), std::nullopt);
    ASSERT_EQ(cart->count(), 1u);
    EXPECT_EQ(cart->products()[0]->displayName, "Tea");
    EXPECT_EQ(cart->products()[0]->unitCount, 6) << "a scan keeps the catalogue's quantity";

    EXPECT_EQ(scan("5000113"), std::nullopt);
    ASSERT_EQ(cart->count(), 1u);
    // The second scan adds one, giving 7; adding the catalogue quantity again would give 12.
    EXPECT_EQ(cart->products()[0]->unitCount, 7);
    EXPECT_EQ(cartRows(), std::vector<std::string>{"2:7"});
}

}  // namespace
}  // namespace pos::test
