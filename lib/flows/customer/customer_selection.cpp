/*
 * Holds the state behind a customer list page: the rows on show, the selected index and the search
 * text. User actions change the index or ask block_ for another list. Lists come back through its
 * stream into shown(), the one place that replaces shown_ and moves the index along with it. State
 * changes are announced through changed_, and the page then reads body(), customers() and
 * selectedIndex() again.
 */
#include "flows/customer/customer_selection.h"

#include <algorithm>
#include <utility>

namespace pos {

CustomerSelection::CustomerSelection(MyDatabase& db) : block_(db) {
    block_.stream().listen([this](const Response<CustomerList>& value) { shown(value); });
}

void CustomerSelection::shown(const Response<CustomerList>& value) {
    // A response without data leaves the rows and the selection as they were. Only an error is
    // announced, so the page can pick up readFailure().
    if (!value.data) {
        if (value.status == Status::ERROR) {
            notify();
        }
        return;
    }
    // A new list keeps the selected customer selected where it is still shown: an index alone
    // would now point at someone else.
    std::optional<std::int64_t> selectedId;
    if (selected_ >= 0 && static_cast<std::size_t>(selected_) < shown_.size()) {
        selectedId = shown_[static_cast<std::size_t>(selected_)].id;
    }
    // Compared before shown_ is overwritten. An equal list skips the search below, so the index
    // stays as it is.
    const bool sameList = value.data->items == shown_.items;
    shown_ = *value.data;
    published_ = true;
    if (!sameList && selected_ >= 0) {
        // With id 7 selected at index 2 and now found at index 0, the selection becomes 0; if id 7
        // is no longer listed, it stays -1.
        selected_ = -1;
        for (std::size_t i = 0; selectedId && i < shown_.size(); ++i) {
            if (shown_[i].id == selectedId) {
                selected_ = static_cast<int>(i);
                break;
            }
        }
    }
    notify();
}

CustomerSelection::Body CustomerSelection::body() const {
    if (!published_) {
        return Body::Waiting;
    }
    return shown_.empty() ? Body::NoCustomerFound : Body::List;
}

void CustomerSelection::toggleRow(std::size_t index) {
    if (index >= shown_.size()) {
        return;
    }
    selected_ = selected_ == static_cast<int>(index) ? -1 : static_cast<int>(index);
    notify();
}

void CustomerSelection::moveSelection(int rows) {
    if (shown_.empty() || rows == 0) {
        return;
    }
    const int last = static_cast<int>(shown_.size()) - 1;
    if (selected_ < 0) {
        selected_ = rows > 0 ? 0 : last;
    } else {
        // With five rows and row 3 selected, moving by 4 gives 7, which is clamped to 4.
        selected_ = std::clamp(selected_ + rows, 0, last);
    }
    notify();
}

void CustomerSelection::searchPressed() {
    if (!searchMode_) {
        searchMode_ = true;
        notify();
        return;
    }
    searchMode_ = false;
    // Taken before the text is cleared. Leaving a search that had no text needs no new read.
    const bool filtered = !searchText_.empty();
    searchText_.clear();
    notify();
    if (filtered) {
        issue(block_.getCustomers());
    }
}

Task<void> CustomerSelection::readAgain() {
    if (searchText_.empty()) {
        return block_.getCustomers();
    }
    return block_.getCustomerBySearch(searchText_);
}

void CustomerSelection::setSearchText(std::string text) {
    searchText_ = std::move(text);
    issue(block_.getCustomerBySearch(searchText_));
}

std::optional<Customer> CustomerSelection::done() const {
    // Tests the sign first, because -1 cast to size_t would become a huge index.
    if (selected_ < 0 || static_cast<std::size_t>(selected_) >= shown_.size()) {
        return std::nullopt;
    }
    return shown_[static_cast<std::size_t>(selected_)];
}

std::optional<Customer> CustomerSelection::beginEdit(std::size_t index) {
    if (index >= shown_.size()) {
        return std::nullopt;
    }
    selected_ = static_cast<int>(index);
    notify();
    return shown_[index];
}

void CustomerSelection::editFinished(std::optional<Customer> edited) {
    if (!edited) {
        return;
    }
    selected_ = -1;
    block_.updateCustomer(std::move(*edited));
}

std::optional<Customer> CustomerSelection::createFinished(std::optional<Customer> created) {
    if (!created) {
        return std::nullopt;
    }
    block_.addCustomer(*created);
    return created;
}

}  // namespace pos
