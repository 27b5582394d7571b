/*
 * Turns each typed text into a quick, limited product read, followed by a full read if typing
 * pauses. Every query takes a rising ticket from issued_, and publish compares it with shown_, so
 * answers may arrive in any order without an older one replacing a newer one. The lifetime token
 * is checked after each wait, before any field is touched.
 */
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

// Plain ranges instead of std::isalnum, whose answer depends on the locale and which must not be
// given a negative char, as bytes of UTF-8 text can be.
bool isWordCharacter(char c) {
    return isAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

SearchProvider::SearchProvider(MyDatabase& db, Clock& clock)
    : SearchProvider(
          [&db](std::string text, std::optional<std::size_t> limit,
                MyDatabase::SearchCancel cancel) {
              return db.searchProductRecords(MyDatabase::ProductSearch::Barcode, std::move(text),
                                             limit, std::move(cancel));
          },
          [&db](std::string text, std::optional<std::size_t> limit,
                MyDatabase::SearchCancel cancel) {
              return db.searchProductRecords(MyDatabase::ProductSearch::NameOrCode, std::move(text),
                                             limit, std::move(cancel));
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
    // The full read for the previous text is told to stop first, so that it does not hold up the
    // read about to be issued.
    if (wholeList_) {
        wholeList_->store(true);
        wholeList_.reset();
    }
    if (text.empty()) {
        // The empty text takes a ticket as well, so a slower answer to an earlier text cannot fill
        // the cleared list again.
        publish(++issued_, {});
        co_return;
    }
    // "-12" goes to barcodes and "12a" to names and codes, while "-" alone matches neither and
    // leaves the results as they are.
    const Query* query = isNumeric(text) ? &byBarcode_ : isMixed(text) ? &byNameOrCode_ : nullptr;
    if (!query) {
        co_return;
    }

    const std::uint64_t ticket = ++issued_;
    auto alive = guard_.token();
    Results first = co_await (*query)(text, kFirstMatches, nullptr);
    if (!alive) {
        co_return;
    }
    // Must be worked out before first is moved away. With 37 matches the list is whole and the
    // work ends here; exactly 100 may have been cut off, so the full read follows.
    const bool complete = first.size() < kFirstMatches;
    publish(ticket, std::move(first));
    if (complete) {
        co_return;
    }
    // The statements run one at a time: a read of every match issued at each keystroke would
    // hold up the next keystroke's first matches.
    co_await delay(clock_, kWholeListAfter);
    if (!alive || ticket != issued_) {
        co_return;
    }
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    wholeList_ = cancel;
    Results all = co_await (*query)(std::move(text), std::nullopt, cancel);
    // A set flag means a newer keystroke has already let go of this read, and wholeList_ may by
    // now belong to another one, so it must not be reset here.
    if (!alive || cancel->load()) {
        co_return;
    }
    wholeList_.reset();
    publish(ticket, std::move(all));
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
