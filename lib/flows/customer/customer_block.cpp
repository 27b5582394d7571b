/*
 * Holds the customer list and publishes it on a stream. Each read takes a ticket from supersede
 * and publishes only if no later read or edit has taken a newer one. Edits change the shown list
 * at once, without waiting for the database.
 */
#include "flows/customer/customer_block.h"

#include <glib.h>

#include <algorithm>
#include <utility>

#include "flows/request_messages.h"
#include "storage/database/database_health.h"

namespace pos {

CustomerBlock::CustomerBlock(MyDatabase& db) : db_(db) {
    issue(getCustomers());
}

CustomerBlock::~CustomerBlock() {
    supersede();
    stream_.close();
}

// The flag is shared with the running search and tells it to stop; the new number makes older
// reads drop their results, including full reads, which have no flag.
std::uint64_t CustomerBlock::supersede() {
    if (running_) {
        running_->store(true);
        running_.reset();
    }
    return ++latest_;
}

Task<void> CustomerBlock::getCustomers() {
    auto alive = guard_.token();
    const std::uint64_t ticket = supersede();
    auto reading = readOrFailure(db_.file(), db_.getCustomers());
    auto read = co_await reading;
    // The token is tested first because latest_ is gone once the block is destroyed.
    if (!alive || ticket != latest_) {
        co_return;
    }
    publish(std::move(read.value), std::move(read.failure));
}

Task<void> CustomerBlock::getCustomerBySearch(std::string keyword) {
    auto alive = guard_.token();
    const std::uint64_t ticket = supersede();
    // Set only after supersede, which would otherwise cancel this search instead of the one before
    // it.
    running_ = std::make_shared<std::atomic<bool>>(false);
    auto reading =
        readOrFailure(db_.file(), db_.getCustomersByKeword(std::move(keyword), running_));
    auto read = co_await reading;
    if (!alive || ticket != latest_) {
        co_return;
    }
    running_.reset();
    publish(std::move(read.value), std::move(read.failure));
}

void CustomerBlock::updateCustomer(Customer customer) {
    supersede();
    issue(db_.updateCustomer(customer));
    // The list is copied before the change because values already published share the old one. An
    // id that is not in the list changes nothing shown, but the list is still published.
    auto list = std::make_shared<std::vector<Customer>>(*customers_.items);
    auto found = std::find_if(list->begin(), list->end(),
                              [&](const Customer& shown) { return shown.id == customer.id; });
    if (found != list->end()) {
        *found = std::move(customer);
    }
    customers_.items = std::move(list);
    stream_.add(Response<CustomerList>::completed(customers_));
}

void CustomerBlock::addCustomer(Customer customer) {
    supersede();
    issue(db_.insertCustomer(customer));
    auto list = std::make_shared<std::vector<Customer>>(*customers_.items);
    list->push_back(std::move(customer));
    customers_.items = std::move(list);
    stream_.add(Response<CustomerList>::completed(customers_));
}

void CustomerBlock::publish(std::vector<Customer> customers, std::string unreadable) {
    readFailure_ = std::move(unreadable);
    if (!readFailure_.empty()) {
        // The list keeps what it showed; the page says why it could not read the rest.
        g_message("customers not read: %s", readFailure_.c_str());
        stream_.add(Response<CustomerList>::error(kSomethingWentWrong));
        return;
    }
    customers_.items = std::make_shared<const std::vector<Customer>>(std::move(customers));
    stream_.add(Response<CustomerList>::completed(customers_));
}

}  // namespace pos
