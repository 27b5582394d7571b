#include "providers/search_provider.h"

#include <glib.h>

#include <algorithm>
#include <utility>

namespace pos {
namespace {

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isWordCharacter(char c) {
    return isAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

SearchProvider::SearchProvider(MyDatabase& db)
    : SearchProvider(
          [&db](std::string text) { return db.getProductsQueryBarCode(std::move(text)); },
          [&db](std::string text) { return db.getProductsQueryDefaultCode(std::move(text)); }) {}

SearchProvider::SearchProvider(Query byBarcode, Query byNameOrCode)
    : byBarcode_(std::move(byBarcode)), byNameOrCode_(std::move(byNameOrCode)) {}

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
    std::vector<Product> found = co_await (*query)(std::move(text));
    if (!alive) {
        co_return;
    }
    Results results;
    results.reserve(found.size());
    for (auto& product : found) {
        results.push_back(std::make_shared<Product>(std::move(product)));
    }
    publish(ticket, std::move(results));
}

void SearchProvider::publish(std::uint64_t ticket, Results results) {
    if (ticket <= shown_) {
        return;
    }
    shown_ = ticket;
    results_ = std::move(results);
    notifyListeners();
}

}  // namespace pos
