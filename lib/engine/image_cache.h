#pragma once

#include <gdkmm/pixbuf.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "async/completion_source.h"
#include "async/lifetime_guard.h"
#include "async/task.h"

namespace pos {

class HttpTransport;

// An image that could not be had: a scheme other than http or https, no reply, an error status
// or bytes that are not an image.
class ImageLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A picture with more pixels than the cache takes; refused from its header, never decoded.
class ImageTooLarge : public ImageLoadError {
  public:
    using ImageLoadError::ImageLoadError;
};

// Decoded pictures by URL, kept in memory up to a byte budget, least recently used first out.
// Requests for a URL that is already being fetched wait for that one download. Pictures are
// decoded off the main loop, a few at a time, and one whose header gives more pixels than the
// limit is refused before it is decoded.
class ImageCache {
  public:
    // The bytes at the URL; fails when there are none.
    using Fetch = std::function<Task<std::string>(std::string url)>;

    static constexpr std::size_t kDefaultBudget = std::size_t{64} * 1024 * 1024;
    // A product tile is a few hundred pixels across; 16 megapixels takes any camera's photo and
    // decodes to 64 MB, the whole budget, where an 8000 x 8000 picture would take 256 MB.
    static constexpr std::uint64_t kDefaultMaxPixels = 16'000'000;
    // Each decode may hold up to the pixel limit in memory.
    static constexpr int kDecodesAtOnce = 2;

    explicit ImageCache(Fetch fetch, std::size_t budgetBytes = kDefaultBudget,
                        std::uint64_t maxPixels = kDefaultMaxPixels);
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Fetches through the transport; a status outside 2xx fails.
    static Fetch httpFetch(HttpTransport& transport);

    Task<Glib::RefPtr<Gdk::Pixbuf>> load(std::string url);

    // A decoded picture already held, or null.
    Glib::RefPtr<Gdk::Pixbuf> cached(const std::string& url);

    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }

  private:
    using Waiters = std::vector<CompletionSource<Glib::RefPtr<Gdk::Pixbuf>>>;
    struct Entry {
        std::string url;
        Glib::RefPtr<Gdk::Pixbuf> pixbuf;
        std::size_t bytes;
    };

    static Task<void> download(ImageCache* self, LifetimeGuard::Token alive, std::string url);
    Task<void> decodeTurn();
    void endDecodeTurn();
    void finish(const std::string& url, Glib::RefPtr<Gdk::Pixbuf> pixbuf, std::exception_ptr error);
    void insert(const std::string& url, Glib::RefPtr<Gdk::Pixbuf> pixbuf);

    Fetch fetch_;
    std::size_t budget_;
    std::uint64_t maxPixels_;
    std::size_t bytes_ = 0;
    // Most recently used first.
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::map<std::string, Waiters> pending_;
    int decoding_ = 0;
    // Downloads waiting for a turn to decode, first come first served.
    std::deque<CompletionSource<void>> decodeQueue_;
    LifetimeGuard guard_;
};

}  // namespace pos
