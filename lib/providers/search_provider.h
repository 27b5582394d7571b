#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "async/lifetime_guard.h"
#include "async/task.h"
#include "models/product/product.h"
#include "providers/change_notifier.h"
#include "storage/database/my_database.h"

namespace pos {

// The product search: digits look up barcodes, any other text with a letter or digit looks up
// names and internal codes. The results stay for the life of the app, so a reopened search
// shows the last ones.
class SearchProvider : public ChangeNotifier {
  public:
    using Results = std::vector<std::shared_ptr<Product>>;
    using Query = std::function<Task<std::vector<Product>>(std::string)>;

    explicit SearchProvider(MyDatabase& db);
    SearchProvider(Query byBarcode, Query byNameOrCode);

    // An optional minus sign, then only digits.
    static bool isNumeric(std::string_view text);
    // At least one ASCII letter, digit or underscore.
    static bool isMixed(std::string_view text);

    // Every keystroke issues one; a result that comes back after a newer query's is dropped,
    // so the last text typed decides. Only blanks or punctuation: no query, no notification.
    Task<void> queryProductFromDatabase(std::string text);

    const Results& results() const { return results_; }

  private:
    void publish(std::uint64_t ticket, Results results);

    Query byBarcode_;
    Query byNameOrCode_;
    Results results_;
    std::uint64_t issued_ = 0;
    std::uint64_t shown_ = 0;
    LifetimeGuard guard_;
};

}  // namespace pos
