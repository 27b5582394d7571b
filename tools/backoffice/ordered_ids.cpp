#include "ordered_ids.h"

#include "database.h"

namespace pos::backoffice {

OrderedIds::OrderedIds(Database& db, std::string table) : db_(db), table_(std::move(table)) {}

void OrderedIds::load() {
    if (loaded_) {
        return;
    }
    // The table name is one of the services' own constants, never request input.
    auto query = db_.prepare("SELECT id FROM " + table_ + " ORDER BY id");
    while (query.step()) {
        ids_.push_back(query.integer(0));
    }
    loaded_ = true;
}

std::optional<std::int64_t> OrderedIds::at(std::int64_t offset) {
    load();
    if (offset < 0 || offset >= static_cast<std::int64_t>(ids_.size())) {
        return std::nullopt;
    }
    return ids_[static_cast<std::size_t>(offset)];
}

std::int64_t OrderedIds::size() {
    load();
    return static_cast<std::int64_t>(ids_.size());
}

void OrderedIds::append(std::int64_t id) {
    if (!loaded_) {
        return;  // the first load reads it
    }
    if (!ids_.empty() && id <= ids_.back()) {
        loaded_ = false;  // out of order: read the whole list again
        ids_.clear();
        return;
    }
    ids_.push_back(id);
}

}  // namespace pos::backoffice
