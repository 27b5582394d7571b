// A database that cannot be used is never silent: failed writes reach the health state with the
// file's path and SQLite's words, a working write ends the spell, and the start-up check refuses
// files that cannot be read or written.

#include <filesystem>
#include <fstream>

#include "storage/database/database_error.h"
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
    const std::string reason = db().health().reason();
    EXPECT_NE(reason.find(file().string()), std::string::npos) << reason;
    EXPECT_NE(reason.find("attempt to write a readonly database"), std::string::npos) << reason;
    EXPECT_EQ(db().health().message(), "Orders cannot be saved: " + reason);
    // Another failure brings its own words.
    EXPECT_FALSE(errorOf(db().deleteCartTable()).empty());
    EXPECT_TRUE(db().health().writesFail());
    EXPECT_NE(db().health().reason().find("deleteCartTable"), std::string::npos);
    EXPECT_EQ(changes, 2);

    // Data the till refuses before writing says nothing about the file.
    syncWait(db().refuseWritesForTesting(false));
    EXPECT_FALSE(errorOf(db().insertOrder("A", "not a stamp", "sync", "{}")).empty());
    EXPECT_TRUE(db().health().writesFail());

    syncWait(db().insertOrder("B", "1700000000000000", "sync", "{}"));
    EXPECT_FALSE(db().health().writesFail());
    EXPECT_EQ(db().health().reason(), "");
    EXPECT_EQ(changes, 3);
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

}  // namespace
}  // namespace pos::test
