#include "flows/customer/customer_block.h"

#include <algorithm>
#include <utility>

namespace pos {

CustomerBlock::CustomerBlock(MyDatabase& db) : db_(db) {
    issue(getCustomers());
}

CustomerBlock::~CustomerBlock() {
    supersede();
    stream_.close();
}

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
    std::vector<Customer> stored = co_await db_.getCustomers();
    if (!alive || ticket != latest_) {
        co_return;
    }
    publish(std::move(stored));
}

Task<void> CustomerBlock::getCustomerBySearch(std::string keyword) {
    auto alive = guard_.token();
    const std::uint64_t ticket = supersede();
    running_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<Customer> found = co_await db_.getCustomersByKeword(std::move(keyword), running_);
    if (!alive || ticket != latest_) {
        co_return;
    }
    running_.reset();
    publish(std::move(found));
}

void CustomerBlock::updateCustomer(Customer customer) {
    supersede();
    issue(db_.updateCustomer(customer));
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

void CustomerBlock::publish(std::vector<Customer> customers) {
    customers_.items = std::make_shared<const std::vector<Customer>>(std::move(customers));
    stream_.add(Response<CustomerList>::completed(customers_));
}

}  // namespace pos
