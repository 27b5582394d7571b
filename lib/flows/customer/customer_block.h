#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "async/lifetime_guard.h"
#include "async/stream.h"
#include "async/task.h"
#include "models/customer/customer.h"
#include "networking/response.h"
#include "storage/database/my_database.h"

namespace pos {

// The customers a list shows. Values share one list instead of copying tens of thousands of
// records on every keystroke.
struct CustomerList {
    std::shared_ptr<const std::vector<Customer>> items =
        std::make_shared<const std::vector<Customer>>();

    std::size_t size() const { return items->size(); }
    bool empty() const { return items->empty(); }
    const Customer& operator[](std::size_t i) const { return (*items)[i]; }
    auto begin() const { return items->begin(); }
    auto end() const { return items->end(); }
};

// The customer list's flow: the stored customers, or those matching the search, published
// whole (COMPLETED) on every change; a read that fails publishes an ERROR and keeps the list.
class CustomerBlock {
  public:
    // Starts loading every stored customer.
    explicit CustomerBlock(MyDatabase& db);
    ~CustomerBlock();
    CustomerBlock(const CustomerBlock&) = delete;
    CustomerBlock& operator=(const CustomerBlock&) = delete;

    Stream<Response<CustomerList>>& stream() { return stream_; }
    const CustomerList& customers() const { return customers_; }
    // Why the last read could not read the stored customers; empty once one has.
    const std::string& readFailure() const { return readFailure_; }

    Task<void> getCustomers();
    // Every keystroke runs one on the database worker; a newer one supersedes it, so only the
    // last text typed is ever published and a superseded search stops early.
    Task<void> getCustomerBySearch(std::string keyword);
    // Stores the customer over its row (issued) and shows it in place of the first entry with
    // its id.
    void updateCustomer(Customer customer);
    // Stores the customer (issued) and shows it last.
    void addCustomer(Customer customer);
    void dispose() { stream_.close(); }

  private:
    // A new read or change of the list: reads started before it no longer count.
    std::uint64_t supersede();
    void publish(std::vector<Customer> customers, std::string unreadable = {});

    MyDatabase& db_;
    Stream<Response<CustomerList>> stream_;
    CustomerList customers_;
    std::string readFailure_;
    std::uint64_t latest_ = 0;
    MyDatabase::SearchCancel running_;
    LifetimeGuard guard_;
};

}  // namespace pos
