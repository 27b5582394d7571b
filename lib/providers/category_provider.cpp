/*
 * Loads the categories and price lists and tracks which of each is selected, as positions in the
 * two vectors. The constructor issues both loads, which finish independently, so a listener may be
 * notified while one list is still empty. Choosing a price list also emits a signal of its own,
 * apart from the general change notification.
 */
#include "providers/category_provider.h"

#include <algorithm>
#include <utility>

namespace pos {

CategoryProvider::CategoryProvider(MyDatabase& db) : db_(db) {
    issue(fetchDataFromDb());
    issue(fetchPriceListDataFromDb());
}

Category CategoryProvider::allProducts() {
    Category all;
    all.id = -1;
    all.name = "All Products";
    all.parentId = "parent_id";
    all.productCount = 1;
    return all;
}

Task<void> CategoryProvider::fetchDataFromDb() {
    auto alive = guard_.token();
    std::vector<Category> stored = co_await db_.getCategories();
    if (!alive) {
        co_return;
    }
    // Rebuilt rather than appended to, so a second load does not repeat the list.
    std::vector<Category> categories{allProducts()};
    categories.insert(categories.end(), std::make_move_iterator(stored.begin()),
                      std::make_move_iterator(stored.end()));
    categories_ = std::move(categories);
    notifyListeners();
}

Task<void> CategoryProvider::fetchPriceListDataFromDb() {
    auto alive = guard_.token();
    std::vector<PriceListItem> stored = co_await db_.getPriceList();
    if (!alive) {
        co_return;
    }
    // Replacing the lists leaves selectedPriceList_ as it was, so the position then refers to the
    // new list.
    if (!stored.empty()) {
        priceLists_ = std::move(stored);
    }
    notifyListeners();
}

void CategoryProvider::setSelected(std::size_t position) {
    selected_ = position;
    notifyListeners();
}

// The pointer leads into priceLists_, so it must not be kept across a load that replaces the
// lists.
const PriceListItem* CategoryProvider::getSelectedPriceListItem() const {
    return selectedPriceList_ < priceLists_.size() ? &priceLists_[selectedPriceList_] : nullptr;
}

void CategoryProvider::setSelectedPriceItem(const PriceListItem& item) {
    auto found = std::find(priceLists_.begin(), priceLists_.end(), item);
    if (found == priceLists_.end()) {
        return;
    }
    selectedPriceList_ = static_cast<std::size_t>(found - priceLists_.begin());
    notifyListeners();
    // Sent after the position is updated, so a handler that asks for the selected price list gets
    // this one.
    priceListChosen_.emit(priceLists_[selectedPriceList_]);
}

}  // namespace pos
