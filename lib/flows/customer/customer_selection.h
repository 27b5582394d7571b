#pragma once

#include <sigc++/signal.h>

#include <cstddef>
#include <optional>
#include <string>

#include "flows/customer/customer_block.h"
#include "models/customer/customer.h"
#include "storage/database/my_database.h"

namespace pos {

// What the customer list page shows and what its controls do: the list and its search, the
// selected row, and the page's result. The page closes with done() or with the customer that
// createFinished() returns; leaving it any other way changes nothing.
class CustomerSelection {
  public:
    enum class Body {
        Waiting,          // nothing published yet: an empty area
        NoCustomerFound,  // "noCustomerFound"
        List,
    };

    // Creates the list flow, which starts loading the stored customers.
    explicit CustomerSelection(MyDatabase& db);
    CustomerSelection(const CustomerSelection&) = delete;
    CustomerSelection& operator=(const CustomerSelection&) = delete;

    Body body() const;
    const CustomerList& customers() const { return shown_; }
    // -1 when no row is selected.
    int selectedIndex() const { return selected_; }
    // Tapping a row selects it, or clears the selection when it is the selected one.
    void toggleRow(std::size_t index);
    // The arrow keys: moves the selection by rows, staying inside the list (from none, down
    // selects the first row and up the last).
    void moveSelection(int rows);

    bool searchMode() const { return searchMode_; }
    const std::string& searchText() const { return searchText_; }
    // The search icon: enters search mode, or leaves it with the text cleared and every
    // customer shown again.
    void searchPressed();
    // Every change of the search field.
    void setSearchText(std::string text);

    // Why the list could not be read (the path and SQLite's words); empty once it was.
    const std::string& readFailure() const { return block_.readFailure(); }
    // Reads what the list should show again: everyone, or the matches of the search text.
    Task<void> readAgain();

    // "done": the selected customer, or none (which clears the cart's customer).
    std::optional<Customer> done() const;

    // A row's edit control: selects the row and gives the customer to open the edit form with.
    std::optional<Customer> beginEdit(std::size_t index);
    // The edit form closed: with a customer, it is stored and shown in place and no row stays
    // selected; with none, nothing changes.
    void editFinished(std::optional<Customer> edited);
    // The create form closed: with a customer, it is stored, shown, and returned as the page's
    // result to close with at once; with none, nothing changes.
    std::optional<Customer> createFinished(std::optional<Customer> created);

    CustomerBlock& block() { return block_; }
    sigc::signal<void()>& signalChanged() { return changed_; }

  private:
    void shown(const Response<CustomerList>& value);
    void notify() { changed_.emit(); }

    CustomerBlock block_;
    CustomerList shown_;
    bool published_ = false;
    int selected_ = -1;
    bool searchMode_ = false;
    std::string searchText_;
    sigc::signal<void()> changed_;
};

}  // namespace pos
