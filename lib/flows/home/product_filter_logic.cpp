/*
 * Prices the catalogue's records from the selected price list and picks those of the selected
 * category. filterProductList hands its view to filterProducts, which runs filterPriceList over
 * the records it was given before it compares categories. Prices are written into the shared
 * records themselves, and the returned vector holds further pointers to those same records, not
 * copies.
 */
#include "flows/home/product_filter_logic.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "helper/number_format.h"
#include "helper/stored_decimal.h"

namespace pos {

namespace {

// A value as the category filter compares it: its text, numbers in their shortest form.
std::string textOf(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // Tested before the signed case because is_number_integer is also true for unsigned values,
    // and one above the signed range would come out negative.
    if (value.is_number_unsigned()) {
        return std::to_string(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        return std::to_string(value.get<std::int64_t>());
    }
    if (value.is_number_float()) {
        return numberToText(value.get<double>());
    }
    return value.dump();
}

// A missing id becomes "null", the same text dump() gives a JSON null, so a category without an id
// matches products whose category is null.
std::string textOf(const std::optional<std::int64_t>& id) {
    return id ? std::to_string(*id) : "null";
}

// Runs once per product on every change, so the common forms are compared without copies.
bool hasText(const Json& value, const std::string& wanted) {
    if (value.is_string()) {
        return value.get_ref<const std::string&>() == wanted;
    }
    if (value.is_number_integer()) {
        // A 64-bit value needs at most 20 characters, sign included, so to_chars cannot run out of
        // room. It writes no terminator, so the length comes from the end pointer.
        char digits[24];
        auto end =
            value.is_number_unsigned()
                ? std::to_chars(digits, digits + sizeof digits, value.get<std::uint64_t>()).ptr
                : std::to_chars(digits, digits + sizeof digits, value.get<std::int64_t>()).ptr;
        return std::string_view(digits, static_cast<std::size_t>(end - digits)) == wanted;
    }
    return textOf(value) == wanted;
}

}  // namespace

void applyPriceList(ProductRecords products, const PriceListItem& priceList) {
    if (!priceList.data || priceList.data->empty()) {
        return;
    }
    // Ids match as whole numbers, which is the same as matching their texts. A later entry for
    // the same product wins. An entry without a product or a price names nothing.
    std::unordered_map<std::int64_t, double> prices;
    for (const auto& entry : *priceList.data) {
        if (entry.productId && entry.price) {
            prices.insert_or_assign(*entry.productId, *entry.price);
        }
    }
    for (const auto& product : products) {
        if (!product->id) {
            continue;
        }
        auto found = prices.find(*product->id);
        if (found == prices.end()) {
            continue;
        }
        const double price = found->second;
        product->unitPrice = numberToText(price);
        // The rate is a fraction of the price: with a rate of 0.25, a listed price of 8 gives 0.25
        // * 8 + 8 = 10.
        product->priceTaxInclusive = numberToText(taxRate(product->unitTax) * price + price);
    }
}

void filterPriceList(ProductRecords products, const CategoryProvider& categories) {
    if (const PriceListItem* selected = categories.getSelectedPriceListItem()) {
        applyPriceList(products, *selected);
    }
}

std::vector<std::shared_ptr<Product>> filterProductList(const ProductList& list,
                                                        const CategoryProvider& categories) {
    return filterProducts(list.view(), categories);
}

std::vector<std::shared_ptr<Product>> filterProducts(ProductRecords products,
                                                     const CategoryProvider& categories) {
    filterPriceList(products, categories);
    const std::size_t position = categories.selected();
    // Position 0 means no category filter. A position past the end is treated the same way, which
    // keeps the index below in range.
    if (position == 0 || position >= categories.categories().size()) {
        return {products.begin(), products.end()};
    }
    const std::string wanted = textOf(categories.categories()[position].id);
    std::vector<std::shared_ptr<Product>> shown;
    for (const auto& product : products) {
        if (hasText(product->posCategId, wanted)) {
            shown.push_back(product);
        }
    }
    return shown;
}

}  // namespace pos
