#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/sigc++.h>

#include "async/completion_source.h"
#include "async/task.h"

namespace pos {

// Which stored orders are on their way to the back office right now, and news of each one that
// got there. The placement, the background sender and the history's re-send button all hold an
// order here while they send it, so one order is never sent twice at once.
class OrderSends {
  public:
    // An order held for sending; let go when the last copy is dropped.
    class Hold {
      public:
        const std::string& name() const;

      private:
        friend class OrderSends;
        struct Entry;
        explicit Hold(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        std::shared_ptr<Entry> entry_;
    };

    OrderSends();
    OrderSends(const OrderSends&) = delete;
    OrderSends& operator=(const OrderSends&) = delete;

    // Holds the order, or gives nothing while someone else holds it.
    std::optional<Hold> tryHold(const std::string& name);
    bool isHeld(const std::string& name) const;
    // Completes once nobody holds the order (at once when nobody does).
    Task<void> released(const std::string& name);

    // Told by whoever moved the order to "sync".
    void notifySynced(const std::string& name) { synced_.emit(name); }
    sigc::signal<void(const std::string&)>& signalSynced() { return synced_; }

  private:
    struct Held {
        std::vector<CompletionSource<void>> waiting;
    };
    using Table = std::map<std::string, Held>;

    std::shared_ptr<Table> held_;
    sigc::signal<void(const std::string&)> synced_;
};

struct OrderSends::Hold::Entry {
    std::string name;
    std::weak_ptr<OrderSends::Table> table;
    ~Entry();
};

}  // namespace pos
