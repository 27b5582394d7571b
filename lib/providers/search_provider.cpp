#include "providers/search_provider.h"

#include <glib.h>

#include <algorithm>
#include <utility>

#include "async/delay.h"

namespace pos {
namespace {

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isWordCharacter(char c) {
    return isAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

SearchProvider::SearchProvider(MyDatabase& db, Clock& clock)
    : SearchProvider(
          [&db](std::string text, std::optional<std::size_t> limit) {
              return db.getProductsQueryBarCode(std::move(text), limit);
          },
          [&db](std::string text, std::optional<std::size_t> limit) {
              return db.getProductsQueryDefaultCode(std::move(text), limit);
          },
          clock) {}

SearchProvider::SearchProvider(Query byBarcode, Query byNameOrCode, Clock& clock)
    : byBarcode_(std::move(byBarcode)), byNameOrCode_(std::move(byNameOrCode)), clock_(clock) {}

bool SearchProvider::isNumeric(std::string_view text) {
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    return !text.empty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
}

bool SearchProvider::isMixed(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isWordCharacter);
}

Task<void> SearchProvider::queryProductFromDatabase(std::string text) {
    g_debug("search: %s", text.c_str());
    if (text.empty()) {
        publish(++issued_, {});
        co_return;
    }
    const Query* query = isNumeric(text) ? &byBarcode_ : isMixed(text) ? &byNameOrCode_ : nullptr;
    if (!query) {
        co_return;
    }

    const std::uint64_t ticket = ++issued_;
    auto alive = guard_.token();
    std::vector<Product> first = co_await (*query)(text, kFirstMatches);
    if (!alive) {
        co_return;
    }
    const bool complete = first.size() < kFirstMatches;
    publish(ticket, shared(std::move(first)));
    if (complete) {
        co_return;
    }
    // The statements run one at a time: a read of every match issued at each keystroke would
    // hold up the next keystroke's first matches.
    co_await delay(clock_, kWholeListAfter);
    if (!alive || ticket != issued_) {
        co_return;
    }
    std::vector<Product> all = co_await (*query)(std::move(text), std::nullopt);
    if (!alive) {
        co_return;
    }
    publish(ticket, shared(std::move(all)));
}

SearchProvider::Results SearchProvider::shared(std::vector<Product> found) {
    Results results;
    results.reserve(found.size());
    for (auto& product : found) {
        results.push_back(std::make_shared<Product>(std::move(product)));
    }
    return results;
}

void SearchProvider::publish(std::uint64_t ticket, Results results) {
    // The same ticket again is the whole list following its first matches.
    if (ticket < shown_) {
        return;
    }
    shown_ = ticket;
    results_ = std::move(results);
    notifyListeners();
}

}  // namespace pos
