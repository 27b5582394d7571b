// A database the till cannot use is never silent: the splash says why and stays, a catalogue
// that cannot be read says why instead of loading for ever, and failing writes put up a lasting
// bar and stop sales until a write works again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "dash_board_fixture.h"
#include "main_loop_until.h"
#include "payment_fixture.h"
#include "screens/splash/splash_page.h"
#include "screenshot.h"
#include "startup_fixture.h"
#include "storage/database/sqlite_connection.h"
#include "storage/memory_credential_store.h"
#include "support/test_services.h"
#include "widget_lookup.h"

namespace pos::test {
namespace {

namespace fs = std::filesystem;

// A null pointer or a widget of another kind gives a text that no check expects, so the test fails
// with a readable message and does not crash.
std::string labelText(Gtk::Widget* widget) {
    auto* label = dynamic_cast<Gtk::Label*>(widget);
    return label ? std::string(label->get_text()) : "<no label>";
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

using DatabaseHealthSplashTest = StartupTest;

TEST_F(DatabaseHealthSplashTest, ADatabaseThatCannotBeUsedStopsTheStartAndSaysWhy) {
    const fs::path file = dir.path() / "databases" / MyDatabase::kFileName;
    struct Case {
        const char* name;
        // `setupSql` goes to the app's services as databaseSetupSql; `systemWords` is SQLite's own
        // message, which the splash has to repeat.
        const char* setupSql;
        const char* systemWords;
    };
    // The first two rows damage the file itself. The third leaves it whole: query_only makes
    // SQLite refuse every write on that connection, with the words it uses for a read-only file.
    const Case cases[] = {
        {"truncated", "", "database disk image is malformed"},
        {"random bytes", "", "file is not a database"},
        {"cannot be written", "PRAGMA query_only=1", "attempt to write a readonly database"},
    };
    startOffice();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole folder goes, so that no journal file of the round before is applied to the new
        // database.
        fs::remove_all(file.parent_path());
        {
            // The block closes this database before the file is damaged below, so nothing is
            // written to it afterwards.
            MyDatabase made(file);
            // 300 names of 300 characters make about 90 kB, so the file has many pages and cutting
            // it in half loses real content.
            std::vector<Product> catalogue(300);
            for (std::size_t i = 0; i < catalogue.size(); ++i) {
                catalogue[i].id = static_cast<std::int64_t>(i) + 1;
                catalogue[i].displayName = std::string(300, 'p');
            }
            syncWait(made.insertProducts(catalogue));
            syncWait(made.database());
        }
        if (std::string(c.name) == "truncated") {
            fs::resize_file(file, fs::file_size(file) / 2);
        } else if (std::string(c.name) == "random bytes") {
            std::ofstream garbage(file, std::ios::binary | std::ios::trunc);
            // A fixed formula, so every run writes the same bytes: 13, 151, 38 and so on.
            for (int i = 0; i < 16384; ++i) garbage.put(static_cast<char>((i * 7919 + 13) % 251));
        }
        // The office counts requests over all rounds, so only the difference tells what this start
        // asked for.
        const int asked = requestsTo("/tessaro/pos/splashdata");
        show([](ScreenContext&) { return std::make_unique<SplashPage>(); }, 1280, 720,
             [&, setupSql = std::string(c.setupSql)] {
                 // Each round has services of its own, so the database is opened afresh on the
                 // file prepared above.
                 return std::make_shared<AppServices>(AppServices::Parts{
                     .settings = settings,
                     .dataDir = dir.path(),
                     .credentials = credentials,
                     .clock = clock,
                     .preferences = preferences,
                     .connection = std::make_shared<FakeConnection>(),
                     .databaseSetupSql = setupSql,
                 });
             });
        Gtk::Widget* reason = waitFor("errorReason");
        ASSERT_TRUE(reason);
        EXPECT_EQ(labelText(waitFor("errorText")), "Something went wrong, Please try again later.");
        EXPECT_TRUE(contains(labelText(reason), file.string())) << labelText(reason);
        EXPECT_TRUE(contains(labelText(reason), c.systemWords)) << labelText(reason);
        // The start-up data came, and still the till stays on the splash.
        EXPECT_EQ(requestsTo("/tessaro/pos/splashdata"), asked + 1);
        flushMainLoop();
        EXPECT_EQ(topName(), "SplashPage");
        Gtk::Widget* bar = findByName(*window, "databaseHealthBar");
        ASSERT_TRUE(bar);
        EXPECT_TRUE(bar->get_visible());
        if (std::string(c.name) == "random bytes") {
            saveScreenshot(*window, "splash_database_unusable");
            // A fresh file: retry opens it, checks it and goes on.
            // The till may still be touching the folder's journal files while it goes.
            ASSERT_TRUE(runUntil([&] {
                // With an error code the removal reports a failure instead of throwing, and
                // runUntil() tries again. A folder that is already gone is not an error.
                std::error_code removing;
                fs::remove_all(file.parent_path(), removing);
                return !removing;
            }));
            auto* retry = dynamic_cast<Gtk::Button*>(waitFor("splashRetry"));
            ASSERT_TRUE(retry);
            retry->clicked();
            EXPECT_TRUE(waitForTop("LoginPage"));
            // `bar` was found while the splash was on show and is read after the login page came,
            // so it has to belong to the frame around the pages and not to the splash.
            EXPECT_FALSE(bar->get_visible());
        }
        // Closed before the next round removes the folder and prepares another file.
        window.reset();
        flushMainLoop();
    }
}

using DatabaseHealthHomeTest = DashBoardTest;

TEST_F(DatabaseHealthHomeTest, ACatalogueThatCannotBeReadSaysWhyAndRetryReadsAgain) {
    // Waits until the database is ready, so that the second connection finds the products table.
    syncWait(db.database());
    std::string createProducts;
    {
        SqliteConnection raw(db.file());
        {
            // SQLite keeps the text of each CREATE statement in sqlite_master; running it again
            // later gives the same columns. The inner block ends the statement before the DROP,
            // which SQLite refuses while a read is still open.
            auto statement = raw.prepare("SELECT sql FROM sqlite_master WHERE name = 'products'");
            ASSERT_TRUE(statement.step());
            createProducts = statement.column(0).get<std::string>();
        }
        raw.exec("DROP TABLE products");
    }
    // `seeded` is still 0, so open() is content with an empty grid and gets past the missing
    // table.
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    ASSERT_TRUE(runUntil([&] { return home().failureBar().get_visible(); }));
    EXPECT_EQ(home().shownBody(), "products") << "an error, not \"Loading ...\" for ever";
    Gtk::Widget& reason = named("productFailureReason");
    EXPECT_TRUE(reason.get_visible());
    EXPECT_TRUE(contains(labelText(&reason), db.file().string())) << labelText(&reason);
    EXPECT_TRUE(contains(labelText(&reason), "no such table: products")) << labelText(&reason);
    ASSERT_TRUE(named("productFailureRetry").get_visible());
    saveScreenshot(*window, "home_catalogue_unreadable");

    {
        SqliteConnection raw(db.file());
        raw.exec(createProducts);
    }
    // The table has to exist again before it can be filled. The grid does not learn of the new
    // rows until retry is pressed.
    seedProducts(2);
    click("productFailureRetry");
    ASSERT_TRUE(runUntil([&] {
        return home().grid().products().size() == 2 && !home().failureBar().get_visible();
    }));
}

using DatabaseHealthListsTest = DashBoardTest;

// The order history, the held carts and the customer list say why they cannot read what is
// stored, and read it again on retry once they can.
TEST_F(DatabaseHealthListsTest, StoredListsThatCannotBeReadSayWhyAndRetryReadsAgain) {
    syncWait(db.database());
    // `bar` is the common start of three widget names: "orderFailure" gives orderFailureBar,
    // orderFailureReason and orderFailureRetry. `show` opens the page that reads the table.
    struct Case {
        const char* table;
        const char* bar;
        std::function<void()> show;
    };
    const std::vector<Case> cases = {
        {"orders", "orderFailure", [&] { click("orderTab"); }},
        {"hold_cart", "heldCartFailure", [&] { click("holdCartTab"); }},
        {"customers", "customerFailure",
         [&] {
             // The row before left the held carts on show, and the customer cell is on the home
             // page.
             click("homeTab");
             click("customerCell");
         }},
    };
    {
        SqliteConnection raw(db.file());
        for (const auto& c : cases) {
            // Renaming keeps the table's definition, so it can be put back as it was, while a
            // query by the old name fails. It is done before open(), so the first read already
            // meets the error.
            raw.exec(std::string("ALTER TABLE ") + c.table + " RENAME TO away_" + c.table);
        }
    }
    ASSERT_NO_FATAL_FAILURE(open(1280, 720));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        c.show();
        const std::string bar = c.bar;
        ASSERT_TRUE(runUntil([&] { return shown(bar + "Bar"); }));
        const std::string reason = labelText(&named(bar + "Reason"));
        EXPECT_TRUE(contains(reason, db.file().string())) << reason;
        EXPECT_TRUE(contains(reason, std::string("no such table: ") + c.table)) << reason;

        {
            SqliteConnection raw(db.file());
            raw.exec(std::string("ALTER TABLE away_") + c.table + " RENAME TO " + c.table);
        }
        click(bar + "Retry");
        ASSERT_TRUE(runUntil([&] { return !shown(bar + "Bar"); }));
        // The bar may go as soon as retry starts. Once the read has finished, the second check
        // catches a bar that came back.
        settle();
        EXPECT_FALSE(shown(bar + "Bar")) << "the table reads again";
    }
    // The last row opened this page. Its table can be read again but holds no customers, so the
    // page shows its empty state and no error.
    EXPECT_EQ(navigator().top()->get_name(), "CustomerSelectionPage");
    EXPECT_TRUE(shown("noCustomerFound"));
}

using DatabaseHealthSellingTest = PaymentScreenTest;

TEST_F(DatabaseHealthSellingTest, FailingWritesShowALastingBarAndStopSalesUntilWritesWork) {
    startOffice();
    ASSERT_NO_FATAL_FAILURE(open(500, 900));
    Gtk::Widget& bar = named("databaseHealthBar");
    EXPECT_FALSE(bar.get_visible());
    MyDatabase& db = services->database();

    // From here the app's own writes fail, while reads go on working.
    syncWait(db.refuseWritesForTesting(true));
    // A change of the sale the till cannot keep.
    auto line = std::make_shared<Product>();
    line->id = 77;
    line->displayName = "Tea";
    line->unitPrice = line->priceTaxInclusive = "5";
    cart().addToCart(line, false);
    ASSERT_TRUE(runUntil([&] { return bar.get_visible(); }));
    const std::string message = labelOf("databaseHealthText");
    // rfind() with position 0 looks at the very start only, so this asks whether the message
    // begins with these words.
    EXPECT_EQ(message.rfind("Orders cannot be saved: ", 0), 0u) << message;
    EXPECT_TRUE(contains(message, services->database().file().string())) << message;
    EXPECT_TRUE(contains(message, "attempt to write a readonly database")) << message;

    click("methodHeader0");
    type(0, "200");
    click("makePaymentButton");
    ASSERT_TRUE(runUntil([&] { return snacks().isShowing(); }));
    EXPECT_EQ(snacks().currentKind(), SnackKind::red);
    EXPECT_EQ(snacks().currentText().rfind("Orders cannot be saved: ", 0), 0u)
        << snacks().currentText();
    EXPECT_EQ(topName(), "PaymentSelectionPage");
    EXPECT_TRUE(syncBodies().empty());
    // The refused payment leaves the cart as it was, with the tea still in it, and sends no order.
    EXPECT_EQ(cart().count(), 2u);
    // Lasting: it outlives the snack bar.
    clock.advance(std::chrono::seconds(10));
    settle();
    EXPECT_TRUE(bar.get_visible());
    saveScreenshot(*window, "writes_failing_narrow");

    syncWait(db.refuseWritesForTesting(false));
    // Nothing is entered again: the press that was refused before now goes through, and the write
    // that works takes the bar down.
    click("makePaymentButton");
    ASSERT_TRUE(waitForTop("OrderConfirmPage"));
    EXPECT_FALSE(bar.get_visible());
    // One order and not two: the refused attempt was not kept for sending later.
    EXPECT_EQ(syncBodies().size(), 1u);
}

}  // namespace
}  // namespace pos::test
