/*
 * Loads pictures from the web and keeps the decoded ones in memory, most recently used first,
 * within a byte budget. A miss joins the waiters for its address, and the first of them starts a
 * download that fetches the bytes, takes a decode turn, decodes on a worker thread and ends in
 * finish, which stores the picture and wakes the waiters. The lists, counters and index are
 * handled in the cache's own methods, not by the worker. A download can outlive the cache, so it
 * checks its lifetime token after waiting and before touching the cache again.
 */
#include "engine/image_cache.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "async/worker_thread.h"

#include "networking/http_transport.h"

namespace pos {
namespace {

bool isWebAddress(const std::string& url) {
    const char* scheme = g_uri_peek_scheme(url.c_str());
    return scheme && (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0);
}

// Fed to the loader a piece at a time, so that a refused picture is not read on.
constexpr std::size_t kWriteChunk = std::size_t{64} * 1024;

using RawPixbuf = std::shared_ptr<GdkPixbuf>;

// Carries the pixel limit into the loader's size signal and the verdict back out, so decode can
// stop feeding data and name the size in its error.
struct SizeCheck {
    std::uint64_t maxPixels = 0;
    int width = 0;
    int height = 0;
    bool refused = false;

    static void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer self) {
        auto& check = *static_cast<SizeCheck*>(self);
        check.width = width;
        check.height = height;
        // Widened before multiplying: 50,000 x 50,000 is 2,500,000,000, more than an int holds.
        if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) >
            check.maxPixels) {
            check.refused = true;
            // A zero size stops the format's reader before it allocates the picture.
            gdk_pixbuf_loader_set_size(loader, 0, 0);
        }
    }
};

// gdk-pixbuf only, no GTK: safe on a worker thread.
RawPixbuf decode(const std::string& url, const std::string& bytes, std::uint64_t maxPixels) {
    std::unique_ptr<GdkPixbufLoader, decltype(&g_object_unref)> loader(gdk_pixbuf_loader_new(),
                                                                       &g_object_unref);
    SizeCheck check{maxPixels};
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(&SizeCheck::onSizePrepared), &check);
    const auto* data = reinterpret_cast<const guchar*>(bytes.data());
    GError* error = nullptr;
    bool written = true;
    // A body of 150 KiB goes in as 64, 64 and 22 KiB, with the refusal checked before each piece.
    for (std::size_t offset = 0; written && !check.refused && offset < bytes.size();
         offset += kWriteChunk) {
        // A failed write closes the loader itself.
        written = gdk_pixbuf_loader_write(loader.get(), data + offset,
                                          std::min(kWriteChunk, bytes.size() - offset), &error);
    }
    const bool closed = written && gdk_pixbuf_loader_close(loader.get(), &error);
    // The message is copied out here because clearing the error frees it.
    std::string reason = error ? error->message : "not an image";
    g_clear_error(&error);
    // Tested before the loader's own result, as a refused picture may also fail to load and should
    // still be reported as too large.
    if (check.refused) {
        throw ImageTooLarge(url + ": " + std::to_string(check.width) + " x " +
                            std::to_string(check.height) + " pixels, over the limit of " +
                            std::to_string(maxPixels));
    }
    GdkPixbuf* pixbuf = closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (!pixbuf) {
        throw ImageLoadError(url + ": " + reason);
    }
    // The loader only lends its pixbuf, so a reference is taken before the loader is released on
    // return.
    return RawPixbuf(GDK_PIXBUF(g_object_ref(pixbuf)), &g_object_unref);
}

Task<Glib::RefPtr<Gdk::Pixbuf>> decodeApart(std::string url, std::string bytes,
                                            std::uint64_t maxPixels) {
    auto decodeIt = [url = std::move(url), bytes = std::move(bytes), maxPixels] {
        return decode(url, bytes, maxPixels);
    };
    auto decoding = runOnWorkerThread(std::move(decodeIt));
    RawPixbuf raw = co_await decoding;
    // Wrapped on the main loop: the C++ wrapper is the toolkit's, not the worker's.
    co_return Glib::wrap(GDK_PIXBUF(g_object_ref(raw.get())));
}

Task<std::string> fetchOverHttp(HttpTransport& transport, std::string url) {
    HttpRequest request;
    // Copied, not moved, because the error below still needs the address.
    request.url = url;
    HttpReply reply = co_await transport.send(std::move(request));
    if (reply.status < 200 || reply.status >= 300) {
        throw ImageLoadError(url + ": status " + std::to_string(reply.status));
    }
    co_return std::move(reply.body);
}

}  // namespace

ImageCache::ImageCache(Fetch fetch, std::size_t budgetBytes, std::uint64_t maxPixels)
    : fetch_(std::move(fetch)), budget_(budgetBytes), maxPixels_(maxPixels) {}

ImageCache::Fetch ImageCache::httpFetch(HttpTransport& transport) {
    // The transport is held by reference, so it must outlive the returned function and the
    // downloads it starts.
    return [&transport](std::string url) { return fetchOverHttp(transport, std::move(url)); };
}

Glib::RefPtr<Gdk::Pixbuf> ImageCache::cached(const std::string& url) {
    auto found = index_.find(url);
    if (found == index_.end()) {
        return {};
    }
    // splice relinks the node without invalidating iterators, so the one stored in index_ stays
    // good.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->pixbuf;
}

Task<Glib::RefPtr<Gdk::Pixbuf>> ImageCache::load(std::string url) {
    if (auto hit = cached(url)) {
        co_return hit;
    }
    if (!isWebAddress(url)) {
        throw ImageLoadError("not an http or https address: " + url);
    }
    CompletionSource<Glib::RefPtr<Gdk::Pixbuf>> source;
    auto result = source.task();
    auto [waiters, first] = pending_.try_emplace(url);
    // Queued before the download is issued, so finish finds this waiter however soon the download
    // ends. Later calls for the same address only add themselves here.
    waiters->second.push_back(std::move(source));
    if (first) {
        issue(download(this, guard_.token(), url));
    }
    co_return co_await result;
}

Task<void> ImageCache::download(ImageCache* self, LifetimeGuard::Token alive, std::string url) {
    Glib::RefPtr<Gdk::Pixbuf> pixbuf;
    std::exception_ptr error;
    try {
        // A copy: the cache may be gone by the time the bytes arrive.
        Fetch fetch = self->fetch_;
        std::string bytes = co_await fetch(url);
        if (!alive) {
            co_return;
        }
        const std::uint64_t maxPixels = self->maxPixels_;
        // Fails with BrokenPromise when the cache goes while this waits.
        co_await self->decodeTurn();
        // The failure is kept and rethrown later, so that the decode turn is given back first.
        // Without that, each bad picture would use up a turn for good.
        std::exception_ptr decodeError;
        try {
            pixbuf = co_await decodeApart(url, std::move(bytes), maxPixels);
        } catch (...) {
            decodeError = std::current_exception();
        }
        if (!alive) {
            co_return;
        }
        self->endDecodeTurn();
        if (decodeError) {
            std::rethrow_exception(decodeError);
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (alive) {
        self->finish(url, pixbuf, error);
    }
}

// Lets at most kDecodesAtOnce downloads decode together; the others wait in order of arrival. A
// caller that gets through must end with endDecodeTurn.
Task<void> ImageCache::decodeTurn() {
    if (decoding_ < kDecodesAtOnce) {
        ++decoding_;
        co_return;
    }
    CompletionSource<void> turn;
    Task<void> granted = turn.task();
    decodeQueue_.push_back(std::move(turn));
    co_await std::move(granted);
}

void ImageCache::endDecodeTurn() {
    if (decodeQueue_.empty()) {
        --decoding_;
        return;
    }
    // The turn passes straight to the next waiting download.
    CompletionSource<void> next = std::move(decodeQueue_.front());
    // decoding_ stays as it is, since one decode ends and another begins. The entry leaves the
    // queue before its waiter is woken.
    decodeQueue_.pop_front();
    next.setValue();
}

void ImageCache::finish(const std::string& url, Glib::RefPtr<Gdk::Pixbuf> pixbuf,
                        std::exception_ptr error) {
    Waiters waiters;
    if (auto found = pending_.find(url); found != pending_.end()) {
        // The waiters are taken out and the address cleared before any is woken, so a load made by
        // a woken waiter finds the cached picture or, after a failure, starts afresh.
        waiters = std::move(found->second);
        pending_.erase(found);
    }
    if (pixbuf) {
        insert(url, pixbuf);
    }
    for (auto& waiter : waiters) {
        if (pixbuf) {
            waiter.setValue(pixbuf);
        } else {
            waiter.setError(error);
        }
    }
}

void ImageCache::insert(const std::string& url, Glib::RefPtr<Gdk::Pixbuf> pixbuf) {
    const std::size_t size = pixbuf->get_byte_length();
    // An older entry for the address goes first, or its bytes would be counted twice.
    if (auto found = index_.find(url); found != index_.end()) {
        bytes_ -= found->second->bytes;
        entries_.erase(found->second);
        index_.erase(found);
    }
    entries_.push_front(Entry{url, std::move(pixbuf), size});
    index_[url] = entries_.begin();
    bytes_ += size;
    // The newest picture stays even when it alone is over the budget.
    while (bytes_ > budget_ && entries_.size() > 1) {
        // With a budget of 100 and entries of 60 and 30, adding 40 makes 130; dropping the oldest,
        // 60, leaves 70 and ends the loop.
        bytes_ -= entries_.back().bytes;
        index_.erase(entries_.back().url);
        entries_.pop_back();
    }
}

}  // namespace pos
