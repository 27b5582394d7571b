// A database that cannot be used is never silent: failed writes reach the health state with the
// file's path and SQLite's words, a working write ends the spell, and the start-up check refuses
// files that cannot be read or written.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <semaphore>

#include "async/fake_clock.h"
#include "storage/database/database_error.h"
#include "storage/database/database_file_watch.h"
#include "storage/database/pin_digest.h"
#include "unit/storage/database_test_support.h"

namespace pos::test {
namespace {

std::string errorOf(auto task) {
    try {
        syncWait(std::move(task));
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST_F(DatabaseTest, FailedWritesAreReportedUntilAWriteWorksAgain) {
    int changes = 0;
    db().health().signalChanged().connect([&] { ++changes; });
    std::vector<Product> first{makeProduct(1, "Tea")};
    syncWait(db().insertProducts(first));
    settle();
    EXPECT_FALSE(db().health().writesFail());
    EXPECT_EQ(changes, 0) << "working writes say nothing";

    syncWait(db().refuseWritesForTesting(true));
    // Issued writes nobody waits for, and awaited ones, alike.
    std::vector<Product> refused{makeProduct(2, "Refused"), makeProduct(3, "Refused too")};
    issue(db().insertProducts(refused));
    settle();
    ASSERT_TRUE(db().health().writesFail());
    EXPECT_EQ(changes, 1) << "one change for a spell of failures with one reason";
    // SQLite's words and the file, never the name of the write that met them.
    const std::string reason = db().health().reason();
    EXPECT_EQ(reason, "attempt to write a readonly database (" + file().string() + ")");
    EXPECT_EQ(db().health().message(), "Orders cannot be saved: " + reason);
    // Another write failing the same way changes nothing; the caller still learns which it was.
    EXPECT_EQ(errorOf(db().deleteCartTable()),
              "deleteCartTable: attempt to write a readonly database");
    EXPECT_TRUE(db().health().writesFail());
    EXPECT_EQ(db().health().reason(), reason);
    EXPECT_EQ(changes, 1);

    // Data the till refuses before writing says nothing about the file.
    syncWait(db().refuseWritesForTesting(false));
    EXPECT_FALSE(errorOf(db().insertOrder("A", "not a stamp", "sync", "{}")).empty());
    EXPECT_TRUE(db().health().writesFail());

    syncWait(db().insertOrder("B", "1700000000000000", "sync", "{}"));
    EXPECT_FALSE(db().health().writesFail());
    EXPECT_EQ(db().health().reason(), "");
    EXPECT_EQ(changes, 2);
}

// A cashier's PIN digest is written later, off the sale's path; a failure to store it is a
// failed write all the same, and storing the next one ends the spell.
TEST_F(DatabaseTest, PinDigestWritesReportToTheHealthState) {
    // Each digest waits, once made, until the test lets its write go.
    std::counting_semaphore<2> letGo(0);
    db().setPinDigestMadeForTesting([&letGo] { letGo.acquire(); });
    auto cashier = [](std::int64_t id, const char* pin) {
        User user;
        user.id = id;
        user.posSecurityPin = pin;
        return user;
    };
    syncWait(db().insertUsers({cashier(1, "1111"), cashier(2, "2222")}));
    syncWait(db().refuseWritesForTesting(true));  // after the rows, before either digest
    settle();
    ASSERT_FALSE(db().health().writesFail()) << "the rows were stored";

    letGo.release();
    syncWait(db().pinDigestReady(1));
    settle();
    ASSERT_TRUE(db().health().writesFail());
    EXPECT_EQ(db().health().reason(),
              "attempt to write a readonly database (" + file().string() + ")");

    syncWait(db().refuseWritesForTesting(false));
    letGo.release();
    syncWait(db().pinDigestReady(2));
    settle();
    EXPECT_FALSE(db().health().writesFail());
    // The first cashier's PIN stays unusable rather than open; the second's is stored.
    EXPECT_FALSE(syncWait(checkPin("1111", syncWait(db().getUserPin(1)).get<std::string>())));
    EXPECT_TRUE(syncWait(checkPin("2222", syncWait(db().getUserPin(2)).get<std::string>())));
}

TEST_F(DatabaseTest, TheStartUpCheckRefusesAFileThatCannotBeUsedAndSaysWhy) {
    namespace fs = std::filesystem;
    // A catalogue big enough to span many pages, so cutting the file loses some.
    std::vector<Product> catalogue;
    for (int id = 1; id <= 400; ++id) {
        catalogue.push_back(
            makeProduct(id, "Product " + std::to_string(id) + std::string(200, 'x')));
    }
    syncWait(db().insertProducts(catalogue));
    syncWait(db().checkHealth());
    database.reset();  // the last connection folds the journal back into the file
    ASSERT_FALSE(fs::exists(file().string() + "-wal"));
    const auto fullSize = fs::file_size(file());
    const std::string saved = file().string() + ".saved";
    fs::copy_file(file(), saved);

    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* setupSql;
        const char* systemWords;
    };
    const Case cases[] = {
        {"truncated", [&] { fs::resize_file(file(), fullSize / 2); }, "",
         "database disk image is malformed"},
        {"random bytes",
         [&] {
             std::ofstream garbage(file(), std::ios::binary | std::ios::trunc);
             for (int i = 0; i < 16384; ++i) garbage.put(static_cast<char>((i * 7919 + 13) % 251));
         },
         "", "file is not a database"},
        {"cannot be written", [] {}, "PRAGMA query_only=1", "attempt to write a readonly database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::copy_file(saved, file(), fs::copy_options::overwrite_existing);
        c.spoil();
        const std::string error = errorOf(db(c.setupSql).checkHealth());
        EXPECT_NE(error.find(file().string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.systemWords), std::string::npos) << error;
        settle();
        EXPECT_TRUE(db().health().writesFail());
        database.reset();
    }
    // The sound file passes.
    fs::copy_file(saved, file(), fs::copy_options::overwrite_existing);
    EXPECT_EQ(errorOf(db().checkHealth()), "");
}

// Where the operating system refused, its words come with SQLite's: "disk I/O error" alone does
// not tell a read-only or full disk from a failing one.
TEST_F(DatabaseTest, AFileTheSystemRefusesCarriesTheSystemsWords) {
    std::filesystem::create_directories(file());  // a folder where the file should be
    const std::string error = errorOf(db().checkHealth());
    EXPECT_NE(error.find(file().string()), std::string::npos) << error;
    EXPECT_NE(error.find(g_strerror(EISDIR)), std::string::npos) << error;
}

// The file removed, or another till's file renamed over it, under the open database: the
// watch notices within its interval and names the file, writes are refused with the reason, and
// nothing is written at the path, not even by a read that opens a connection of its own. The
// file put back lets writes work again.
TEST_F(DatabaseTest, AFileRemovedOrReplacedUnderTheTillStopsItsWrites) {
    namespace fs = std::filesystem;
    const auto bytesOf = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const fs::path aside = file().string() + ".aside";
    const fs::path other = file().string() + ".other";
    std::string otherBytes;
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool replaced;
    };
    const Case cases[] = {
        {"removed", [&] { fs::remove(file()); }, false},
        {"another renamed over it",
         [&] {
             fs::rename(file(), aside);
             SqliteConnection(other).exec("CREATE TABLE other_till(id INTEGER)");
             otherBytes = bytesOf(other);
             fs::rename(other, file());
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        database.reset();
        fs::remove_all(file().parent_path());
        FakeClock clock;
        DatabaseFileWatch watch(db(), clock);
        syncWait(db().deleteCartTable());
        c.spoil();
        EXPECT_FALSE(db().health().writesFail()) << "not looked at yet";

        clock.advance(DatabaseFileWatch::kEvery);
        settle();
        ASSERT_TRUE(db().health().writesFail());
        const std::string reason =
            std::string(MyDatabase::kFileReplaced) + " (" + file().string() + ")";
        EXPECT_EQ(db().health().message(), "Orders cannot be saved: " + reason);
        EXPECT_EQ(errorOf(db().deleteCartTable()),
                  std::string("deleteCartTable: ") + MyDatabase::kFileReplaced);
        EXPECT_NE(errorOf(db().getProductFromBarcode("1")).find(MyDatabase::kFileReplaced),
                  std::string::npos);
        settle();
        if (!c.replaced) {
            EXPECT_FALSE(fs::exists(file()));
            continue;
        }
        EXPECT_EQ(bytesOf(file()), otherBytes);
        fs::rename(aside, file());
        syncWait(db().deleteCartTable());
        EXPECT_FALSE(db().health().writesFail()) << "the file is back";
    }
}

}  // namespace
}  // namespace pos::test
