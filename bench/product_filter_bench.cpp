// Filters a catalogue of 100,000 products for the grid, the way every category or price-list
// change does, and prints the median time beside a bare pass over the same records.

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "async/sync_wait.h"
#include "flows/home/product_filter_logic.h"
#include "providers/category_provider.h"
#include "storage/database/my_database.h"

namespace {

constexpr int kProducts = 100000;
constexpr int kCategories = 40;

// Times each call separately and returns the middle value, so a few slow runs do not shift the
// result. With the 21 runs used below that is index 10, with ten times on either side. The run
// count must be at least one.
double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Ids cycle through the categories: product 1 lands in category 2, product 39 in category 40 and
// product 40 back in category 1. Each category therefore holds 2,500 of the 100,000 products.
pos::ProductList catalogue() {
    auto records = std::make_shared<std::vector<std::shared_ptr<pos::Product>>>();
    for (int i = 1; i <= kProducts; ++i) {
        auto product = std::make_shared<pos::Product>();
        product->id = i;
        product->unitPrice = "10.0";
        product->priceTaxInclusive = "11.5";
        product->unitTax = "0.15";
        // As read back from the database: the category id as text.
        product->posCategId = std::to_string(1 + i % kCategories);
        records->push_back(std::move(product));
    }
    return {records, records->size()};
}

// A price list naming every fifth product.
pos::PriceListItem priceList() {
    pos::PriceListItem list;
    list.id = 1;
    list.name = "Wholesale";
    list.data.emplace();
    // This gives 20,000 entries with seven different prices from 8.5 to 14.5: product 5 gets 13.5
    // and product 10 gets 11.5.
    for (int i = 5; i <= kProducts; i += 5) {
        list.data->push_back({i, 8.5 + i % 7});
    }
    return list;
}

}  // namespace

int main() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("ralmopos-filter-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    {
        // The database lives in an inner block so that it is closed before its folder is deleted.
        pos::MyDatabase db(folder / "pos.db");
        std::vector<pos::Category> categories;
        for (int i = 1; i <= kCategories; ++i) {
            pos::Category category;
            category.id = i;
            category.name = "Category " + std::to_string(i);
            categories.push_back(category);
        }
        // The provider reads categories and price lists from the database, so both inserts are
        // issued before the fetches below.
        pos::issue(db.insertCategories(categories));
        pos::issue(db.insertPriceList({priceList()}));
        pos::CategoryProvider provider(db);
        pos::syncWait(provider.fetchDataFromDb());
        pos::syncWait(provider.fetchPriceListDataFromDb());

        const pos::ProductList list = catalogue();
        std::size_t shown = 0;
        const double bare = medianMs(21, [&] {
            // Copying the shared pointers touches every record's reference count but looks at no
            // field, which makes it the floor for any filter that returns a list of its own.
            std::vector<std::shared_ptr<pos::Product>> copy(list.view().begin(), list.view().end());
            shown = copy.size();
        });
        const double all =
            medianMs(21, [&] { shown = pos::filterProductList(list, provider).size(); });
        std::printf("%-46s %8.2f ms  (%zu shown)\n", "all products, price list applied", all,
                    shown);
        // The selection stays in the provider, so the unfiltered measurement has to come before
        // this call.
        provider.setSelected(7);
        const double one =
            medianMs(21, [&] { shown = pos::filterProductList(list, provider).size(); });
        std::printf("%-46s %8.2f ms  (%zu shown)\n", "one category, price list applied", one,
                    shown);
        std::printf("%-46s %8.2f ms\n", "bare copy of the record list", bare);
        db.drain();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
