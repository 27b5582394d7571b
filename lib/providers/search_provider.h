#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "async/clock.h"
#include "async/lifetime_guard.h"
#include "async/task.h"
#include "models/product/product.h"
#include "providers/change_notifier.h"
#include "storage/database/my_database.h"

namespace pos {

// The product search: digits look up barcodes, any other text with a letter or digit looks up
// names and internal codes. The results stay for the life of the app, so a reopened search
// shows the last ones.
//
// A short text can match most of a large catalogue, and reading every match takes longer than
// a keystroke may. So the first matches come at once, and the whole list once typing pauses.
class SearchProvider : public ChangeNotifier {
  public:
    using Results = std::vector<std::shared_ptr<Product>>;
    // The matches in catalogue order; with a limit, only the first ones. Once the cancel flag is
    // set nobody wants the result (a newer keystroke came), and the query may stop early.
    using Query = std::function<Task<Results>(std::string, std::optional<std::size_t>,
                                              MyDatabase::SearchCancel)>;

    // More than a screenful of tiles on any till display.
    static constexpr std::size_t kFirstMatches = 100;
    static constexpr std::chrono::milliseconds kWholeListAfter{250};

    explicit SearchProvider(MyDatabase& db, Clock& clock = systemClock());
    SearchProvider(Query byBarcode, Query byNameOrCode, Clock& clock);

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
    Clock& clock_;
    Results results_;
    std::uint64_t issued_ = 0;
    std::uint64_t shown_ = 0;
    // The read of every match still running, stopped by the next keystroke.
    MyDatabase::SearchCancel wholeList_;
    LifetimeGuard guard_;
};

}  // namespace pos
