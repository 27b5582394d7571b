#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "async/task.h"

namespace pos {

// Page requests made ahead of the page being handled, so the server answers the next pages
// while this one is stored. Pages are taken in offset order whatever order their replies come
// in. Requests still running when this is dropped finish alone and their replies are lost.
template <typename Reply>
class PagesAhead {
  public:
    // A page's reply; empty when the request failed.
    using Page = std::optional<Reply>;
    // Starts the request of one page. Must not be a coroutine lambda: a request outlives this
    // object when the download stops, so it may hold nothing of it.
    using Fetch = std::function<Task<Page>(std::int64_t offset)>;

    PagesAhead(std::size_t depth, std::int64_t step, Fetch fetch)
        : depth_(depth), step_(step), fetch_(std::move(fetch)) {}

    // Makes `first` the next page to take (asking for it unless it is asked already), then asks
    // for the pages after the last one asked while fewer than `depth` are outstanding and
    // mayAsk(offset) holds.
    template <typename MayAsk>
    void fill(std::int64_t first, MayAsk&& mayAsk) {
        if (pages_.empty() || pages_.front().offset != first) {
            pages_.push_front({first, fetch_(first)});
        }
        for (std::int64_t next = pages_.back().offset + step_;
             pages_.size() < depth_ && mayAsk(next); next += step_) {
            pages_.push_back({next, fetch_(next)});
        }
    }

    // The request of the next page in offset order, to await; fill() comes first.
    Task<Page> take() {
        Task<Page> request = std::move(pages_.front().request);
        pages_.pop_front();
        return request;
    }

    // Asks again for the pages ahead whose requests have failed already; replies that came are
    // kept.
    void askAgainFailed() {
        for (auto& page : pages_) {
            if (!page.request.isDone()) {
                continue;
            }
            Page reply = page.request.result();
            page.request = reply ? answered(std::move(reply)) : fetch_(page.offset);
        }
    }

  private:
    static Task<Page> answered(Page reply) { co_return std::move(reply); }

    struct Asked {
        std::int64_t offset;
        Task<Page> request;
    };

    std::size_t depth_;
    std::int64_t step_;
    Fetch fetch_;
    std::deque<Asked> pages_;
};

}  // namespace pos
