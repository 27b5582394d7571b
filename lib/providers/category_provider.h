#pragma once

#include <cstddef>
#include <vector>

#include <sigc++/sigc++.h>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "models/category/category.h"
#include "models/pricelist/price_list_item.h"
#include "providers/change_notifier.h"
#include "storage/database/my_database.h"

namespace pos {

// The categories with the selected one, and the price lists with the selected one. Position 0
// of the categories is always "All Products", which filters nothing.
class CategoryProvider : public ChangeNotifier {
  public:
    // Starts loading both lists from the database.
    explicit CategoryProvider(MyDatabase& db);

    static Category allProducts();

    Task<void> fetchDataFromDb();
    // Keeps the current price lists when the database holds none.
    Task<void> fetchPriceListDataFromDb();

    const std::vector<Category>& categories() const { return categories_; }
    std::size_t selected() const { return selected_; }
    void setSelected(std::size_t position);

    const std::vector<PriceListItem>& priceLists() const { return priceLists_; }
    std::size_t selectedPriceListPosition() const { return selectedPriceList_; }
    // Null when there are no price lists.
    const PriceListItem* getSelectedPriceListItem() const;
    // An item that is not one of the price lists changes nothing.
    void setSelectedPriceItem(const PriceListItem& item);
    // Emitted with the price list the cashier has just chosen.
    sigc::signal<void(const PriceListItem&)>& signalPriceListChosen() { return priceListChosen_; }

  private:
    MyDatabase& db_;
    std::vector<Category> categories_;
    std::size_t selected_ = 0;
    std::vector<PriceListItem> priceLists_;
    std::size_t selectedPriceList_ = 0;
    sigc::signal<void(const PriceListItem&)> priceListChosen_;
    LifetimeGuard guard_;
};

}  // namespace pos
