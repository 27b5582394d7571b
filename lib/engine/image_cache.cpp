#include "engine/image_cache.h"

#include <gdkmm/pixbufloader.h>
#include <glib.h>

#include <cstring>

#include "networking/http_transport.h"

namespace pos {
namespace {

bool isWebAddress(const std::string& url) {
    const char* scheme = g_uri_peek_scheme(url.c_str());
    return scheme && (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0);
}

Glib::RefPtr<Gdk::Pixbuf> decode(const std::string& url, const std::string& bytes) {
    auto loader = Gdk::PixbufLoader::create();
    try {
        // A failed write closes the loader itself.
        loader->write(reinterpret_cast<const guint8*>(bytes.data()), bytes.size());
        loader->close();
    } catch (const Glib::Error& error) {
        throw ImageLoadError(url + ": " + error.what());
    }
    auto pixbuf = loader->get_pixbuf();
    if (!pixbuf) {
        throw ImageLoadError(url + ": not an image");
    }
    return pixbuf;
}

Task<std::string> fetchOverHttp(HttpTransport& transport, std::string url) {
    HttpRequest request;
    request.url = url;
    HttpReply reply = co_await transport.send(std::move(request));
    if (reply.status < 200 || reply.status >= 300) {
        throw ImageLoadError(url + ": status " + std::to_string(reply.status));
    }
    co_return std::move(reply.body);
}

}  // namespace

ImageCache::ImageCache(Fetch fetch, std::size_t budgetBytes)
    : fetch_(std::move(fetch)), budget_(budgetBytes) {}

ImageCache::Fetch ImageCache::httpFetch(HttpTransport& transport) {
    return [&transport](std::string url) { return fetchOverHttp(transport, std::move(url)); };
}

Glib::RefPtr<Gdk::Pixbuf> ImageCache::cached(const std::string& url) {
    auto found = index_.find(url);
    if (found == index_.end()) {
        return {};
    }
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
        pixbuf = decode(url, bytes);
    } catch (...) {
        error = std::current_exception();
    }
    if (alive) {
        self->finish(url, pixbuf, error);
    }
}

void ImageCache::finish(const std::string& url, Glib::RefPtr<Gdk::Pixbuf> pixbuf,
                        std::exception_ptr error) {
    Waiters waiters;
    if (auto found = pending_.find(url); found != pending_.end()) {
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
        bytes_ -= entries_.back().bytes;
        index_.erase(entries_.back().url);
        entries_.pop_back();
    }
}

}  // namespace pos
