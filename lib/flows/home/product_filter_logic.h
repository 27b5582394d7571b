#pragma once

#include <memory>
#include <span>
#include <vector>

#include "flows/home/home_bloc.h"
#include "models/pricelist/price_list_item.h"
#include "models/product/product.h"
#include "providers/category_provider.h"

namespace pos {

using ProductRecords = std::span<const std::shared_ptr<Product>>;

// Gives every record the price list names its price: `unit_price` becomes the list's price and
// `price_tax_inclusive` that price with the record's tax, so the cart's total follows the list.
// Records the list does not name keep the price they had. Only the shown records change, never
// the stored catalogue.
void applyPriceList(ProductRecords products, const PriceListItem& priceList);

// Applies the price list selected in the provider, if any.
void filterPriceList(ProductRecords products, const CategoryProvider& categories);

// The records the grid shows, in list order: the selected price list applied to every record,
// then those of the selected category (all of them for "All Products").
std::vector<std::shared_ptr<Product>> filterProductList(const ProductList& list,
                                                        const CategoryProvider& categories);
// The same for some of the records (those a page added).
std::vector<std::shared_ptr<Product>> filterProducts(ProductRecords products,
                                                     const CategoryProvider& categories);

}  // namespace pos
