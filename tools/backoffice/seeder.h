#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace pos::backoffice {

class Database;

struct SeedCounts {
    int categories = 25;
    int products = 1000;
    int customers = 300;
};

// Writes the demo data: shops, accounts, cashiers, countries, units, categories, products,
// price lists, payment methods, denominations and customers. The same counts always give the
// same data, so tests and demos can rely on it.
class Seeder {
  public:
    static constexpr int kMaxProducts = 100000;
    // Product ids start here, clear of the unit ids.
    static constexpr std::int64_t kFirstProductId = 1001;

    Seeder(Database& db, SeedCounts counts);
    void seed();

  private:
    void seedReference();
    void seedShops();
    void seedCategories();
    void seedProducts();
    void seedPriceLists();
    void seedCustomers();
    std::uint32_t pick(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }

    Database& db_;
    SeedCounts counts_;
    std::mt19937 random_{20261215u};
};

}  // namespace pos::backoffice
