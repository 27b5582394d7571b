#include "flows/orderHistory/order_sends.h"

#include <utility>

namespace pos {

OrderSends::Hold::Entry::~Entry() {
    auto table = this->table.lock();
    if (!table) {
        return;
    }
    auto found = table->find(name);
    if (found == table->end()) {
        return;
    }
    std::vector<CompletionSource<void>> waiting = std::move(found->second.waiting);
    table->erase(found);
    for (const auto& waiter : waiting) {
        waiter.setValue();
    }
}

const std::string& OrderSends::Hold::name() const {
    return entry_->name;
}

OrderSends::OrderSends() : held_(std::make_shared<Table>()) {}

std::optional<OrderSends::Hold> OrderSends::tryHold(const std::string& name) {
    if (!held_->try_emplace(name).second) {
        return std::nullopt;
    }
    auto entry = std::make_shared<Hold::Entry>();
    entry->name = name;
    entry->table = held_;
    return Hold(std::move(entry));
}

bool OrderSends::isHeld(const std::string& name) const {
    return held_->contains(name);
}

Task<void> OrderSends::released(const std::string& name) {
    auto found = held_->find(name);
    if (found == held_->end()) {
        co_return;
    }
    CompletionSource<void> done;
    found->second.waiting.push_back(done);
    auto waiting = done.task();
    co_await waiting;
}

}  // namespace pos
