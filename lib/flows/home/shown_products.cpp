/*
 * Turns each catalogue value into either a full replacement or just the newly added records.
 */
#include "flows/home/shown_products.h"

#include "flows/home/product_filter_logic.h"

namespace pos {

ShownProducts::Change ShownProducts::update(const ProductList& catalogue,
                                            const CategoryProvider& categories,
                                            bool selectionChanged) {
    Change change;
    change.replace = selectionChanged || catalogue.items != items_ || catalogue.count < done_;
    // With 20 done and 40 now, only records 20 to 39 are filtered; a count below done_ restarts at
    // 0, keeping subspan in range.
    const std::size_t from = change.replace ? 0 : done_;
    items_ = catalogue.items;
    done_ = catalogue.count;
    change.products = filterProducts(catalogue.view().subspan(from), categories);
    return change;
}

}  // namespace pos
