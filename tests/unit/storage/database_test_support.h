/*
 * Gives each test a lazily created database in its own temporary folder and a second, raw
 * connection to the same file for checking or altering what is stored. Statements issued without
 * being awaited report failures through a global sink, which the fixture collects as text. Raw
 * access first settles outstanding work, so it sees the writes issued before it.
 */
#pragma once

// Shared by the database tests: a database over a fresh folder, and raw SQL on its file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "storage/database/my_database.h"
#include "support/temp_dir.h"

namespace pos::test {

class DatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An exception_ptr gives up its message only by being rethrown; something not derived from
        // std::exception would escape this sink.
        setIssuedFailureSink([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                issuedFailures.emplace_back(e.what());
            }
        });
    }
    void TearDown() override {
        if (database) database->drain();
        settle();
        // Cleared last, since the sink captures this fixture and settling can still deliver
        // failures to it.
        setIssuedFailureSink({});
    }

    std::filesystem::path file() const { return dir / "databases" / MyDatabase::kFileName; }

    // Only the call that creates the database uses setupSql; later calls ignore it.
    MyDatabase& db(std::string setupSql = {}) {
        if (!database) database = std::make_unique<MyDatabase>(file(), std::move(setupSql));
        return *database;
    }

    // Lets every issued statement finish and its outcome reach the main loop.
    void settle() {
        if (database) database->drain();
        // Non-blocking: stops at the first pass that dispatches nothing.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    // One column of a query on the file, each value as text ("NULL" for NULL).
    std::vector<std::string> column(const std::string& sql) {
        settle();
        SqliteConnection raw(file());
        auto statement = raw.prepare(sql);
        std::vector<std::string> values;
        while (statement.step()) {
            auto value = statement.column(0);
            // Text comes back unquoted, so integer 3 and text '3' both read as "3".
            values.push_back(value.is_null()     ? "NULL"
                             : value.is_string() ? value.get<std::string>()
                                                 : value.dump());
        }
        return values;
    }

    void execRaw(const std::string& sql) {
        settle();
        SqliteConnection raw(file());
        raw.exec(sql);
    }

    // Declared before database, so it is destroyed after it.
    TempDir dir;
    std::unique_ptr<MyDatabase> database;
    std::vector<std::string> issuedFailures;
};

inline Product makeProduct(std::int64_t id, std::string name, std::string code = "",
                           std::string barcode = "") {
    Product product;
    product.id = id;
    product.uomId = 1;
    product.displayName = std::move(name);
    product.defaultCode = std::move(code);
    product.barcode = std::move(barcode);
    product.lstPrice = "12.5";
    product.unitPrice = "12.5";
    // 12.5 plus tax at 0.15 is 12.5 * 1.15 = 14.375; keep these in step.
    product.priceTaxInclusive = "14.375";
    product.priceTaxExclusive = "12.5";
    product.unitTax = "0.15";
    product.discount = "0";
    product.uomName = "Units";
    product.toWeight = false;
    product.posCategId = Json::array({3, "Drinks"});
    return product;
}

}  // namespace pos::test
