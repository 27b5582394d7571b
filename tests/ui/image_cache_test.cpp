/*
 * Tests the image cache without a window or network: a fetch function made by the test supplies
 * the bytes, and the cache decodes and keeps the pictures. Where timing matters the fetch stays
 * open until the test hands over a value or an error; elsewhere the bytes are ready at once.
 * Decoding ends in the main loop, so results are collected through loaded(), which turns the loop
 * until the task is done. The cases cover shared downloads, failures, the memory budget, the pixel
 * limit and many decodes at once.
 */
#include <gtest/gtest.h>

#include "async/completion_source.h"
#include "engine/image_cache.h"
#include "frame_fixture.h"
#include "main_loop_until.h"
#include "plain_png.h"

namespace pos::test {
namespace {

// The bytes are taken by value, so the coroutine keeps its own copy and nothing has to outlive the
// call.
Task<std::string> ready(std::string bytes) {
    co_return bytes;
}

// Decoding happens off the main loop: the result is there once the loop has turned.
template <typename T>
T loaded(Task<T>& task) {
    EXPECT_TRUE(runUntil([&] { return task.isDone(); }, std::chrono::seconds(60)));
    // A failed task throws its error here; the pixel limit test catches it from this call.
    return task.result();
}

// Fetches wait until the test hands over the bytes.
struct ControlledFetch {
    // One entry for each fetch of an address, in call order: index 0 is the first request and a
    // retry would be index 1.
    std::map<std::string, std::vector<CompletionSource<std::string>>> waiting;
    int calls = 0;

    ImageCache::Fetch fetch() {
        // The function keeps a pointer to this object, so the object must outlive the cache using
        // it. The tests declare it first for that reason.
        return [this](std::string url) {
            ++calls;
            CompletionSource<std::string> source;
            // The stored copy and the local one share one state, so a value set later through the
            // map completes the task returned here.
            waiting[url].push_back(source);
            return source.task();
        };
    }
};

TEST(ImageCacheTest, RequestsForTheSameAddressShareOneDownload) {
    ControlledFetch server;
    ImageCache cache(server.fetch());

    auto first = cache.load("http://shop.test/a.png");
    auto second = cache.load("http://shop.test/a.png");
    // The second request came while the first was still open and joined it instead of fetching
    // again.
    ASSERT_EQ(server.calls, 1);
    server.waiting["http://shop.test/a.png"][0].setValue(pngBytes(3, 3));

    auto image = loaded(first);
    // Both waiters get the very same picture object, so it was also decoded just once.
    EXPECT_EQ(image, loaded(second));
    EXPECT_EQ(image->get_width(), 3);
    // Later requests are served from memory.
    auto third = cache.load("http://shop.test/a.png");
    // A cached picture comes as a finished task, without a turn of the main loop.
    ASSERT_TRUE(third.isDone());
    EXPECT_EQ(third.result(), image);
    EXPECT_EQ(server.calls, 1);
}

TEST(ImageCacheTest, FailedDownloadFailsEveryWaiterAndIsTriedAgainNextTime) {
    ControlledFetch server;
    ImageCache cache(server.fetch());
    auto first = cache.load("http://shop.test/a.png");
    auto second = cache.load("http://shop.test/a.png");
    server.waiting["http://shop.test/a.png"][0].setError(
        std::make_exception_ptr(std::runtime_error("connection refused")));

    // The results are read without running the main loop: setting the error has already failed
    // both waiters.
    EXPECT_THROW(first.result(), std::runtime_error);
    EXPECT_THROW(second.result(), std::runtime_error);
    EXPECT_EQ(cache.size(), 0U);
    // The failure was not remembered, so this fetches again. The new request stays open, as the
    // count of calls is what matters.
    auto retry = cache.load("http://shop.test/a.png");
    EXPECT_EQ(server.calls, 2);
}

TEST(ImageCacheTest, LeastRecentlyUsedPictureLeavesFirstWhenOverBudget) {
    std::map<std::string, std::string> files;
    for (auto name : {"a", "b", "c"}) {
        files[std::string("http://shop.test/") + name] = pngBytes(10, 10);
    }
    ImageCache::Fetch fetch = [&files](std::string url) { return ready(files.at(url)); };
    // At 4 bytes a pixel a 10 x 10 picture takes 400 bytes. The budget of 800 holds two, so the
    // third pushes one out.
    const std::size_t picture = 10 * 10 * 4;
    ImageCache cache(fetch, 2 * picture);

    for (auto name : {"a", "b", "a", "c"}) {  // a is then more recent than b
        auto load = cache.load(std::string("http://shop.test/") + name);
        // Waiting for each picture before asking for the next fixes the order of use that the
        // eviction goes by.
        loaded(load);
    }

    EXPECT_EQ(cache.size(), 2U);
    EXPECT_LE(cache.bytes(), 2 * picture);
    EXPECT_TRUE(cache.cached("http://shop.test/a"));
    EXPECT_FALSE(cache.cached("http://shop.test/b"));
    EXPECT_TRUE(cache.cached("http://shop.test/c"));
}

TEST(ImageCacheTest, APictureOverThePixelLimitIsRefusedFromItsHeader) {
    struct Case {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
        std::uint64_t maxPixels;
        bool taken;
    };
    // The limit counts pixels and includes its own value: 100 x 100 is taken at 10000, while 100 x
    // 101 makes 10100 and is refused. Likewise 4000 x 4000 is 16 million and passes, but 8000 x
    // 8000 is 64 million and does not.
    const Case cases[] = {
        {"at the limit", 100, 100, 100 * 100, true},
        {"one row over", 100, 101, 100 * 100, false},
        {"8000 x 8000 under the standard limit", 8000, 8000, ImageCache::kDefaultMaxPixels, false},
        {"16 megapixels is the standard limit", 4000, 4000, ImageCache::kDefaultMaxPixels, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = blackPng(c.width, c.height);
        ImageCache::Fetch fetch = [&bytes](std::string) { return ready(bytes); };
        ImageCache cache(fetch, ImageCache::kDefaultBudget, c.maxPixels);
        auto load = cache.load("http://shop.test/big.png");
        if (c.taken) {
            EXPECT_EQ(loaded(load)->get_height(), static_cast<int>(c.height));
            continue;
        }
        try {
            loaded(load);
            // Reached only if no error was thrown, which would mean the picture was let through.
            ADD_FAILURE() << "decoded";
        } catch (const ImageTooLarge& error) {
            // The message has to give the picture's size, such as "100 x 101".
            EXPECT_NE(std::string(error.what())
                          .find(std::to_string(c.width) + " x " + std::to_string(c.height)),
                      std::string::npos)
                << error.what();
        }
        EXPECT_EQ(cache.size(), 0U);
    }
}

TEST(ImageCacheTest, PicturesDecodeAFewAtATimeAndAllArrive) {
    ControlledFetch server;
    ImageCache cache(server.fetch());
    std::vector<Task<Glib::RefPtr<Gdk::Pixbuf>>> loads;
    // Twice the limit plus one: with a limit of 4 that would be 9 pictures, too many for two full
    // rounds of decoding, so some have to queue more than once round.
    for (int i = 0; i < 2 * ImageCache::kDecodesAtOnce + 1; ++i) {
        loads.push_back(cache.load("http://shop.test/" + std::to_string(i)));
    }
    // All the bytes are handed over before any result is awaited, so the decodes compete for their
    // places at the same time.
    for (auto& [url, waiting] : server.waiting) {
        waiting[0].setValue(pngBytes(5, 5));
    }
    for (auto& load : loads) {
        EXPECT_EQ(loaded(load)->get_width(), 5);
    }
    EXPECT_EQ(cache.size(), loads.size());
}

}  // namespace
}  // namespace pos::test
