#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "flows/home/home_bloc.h"
#include "providers/category_provider.h"

namespace pos {

// What the grid shows of a catalogue that grows page by page. A value that only adds products
// prices and filters only those, so a download costs the same for each page however long the
// list already is; another load, or a change of category or price list, goes over everything
// once.
class ShownProducts {
  public:
    struct Change {
        // True: `products` replaces what is shown; false: `products` follows it.
        bool replace = false;
        std::vector<std::shared_ptr<Product>> products;
    };

    // The catalogue as it is now; `selectionChanged` when the category or price list changed
    // since the last update.
    Change update(const ProductList& catalogue, const CategoryProvider& categories,
                  bool selectionChanged);

  private:
    // Held so that another load's list can never take its address.
    std::shared_ptr<const void> items_;
    std::size_t done_ = 0;
};

}  // namespace pos
