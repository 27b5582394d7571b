#include <gtest/gtest.h>

#include "async/completion_source.h"
#include "engine/image_cache.h"
#include "frame_fixture.h"

namespace pos::test {
namespace {

Task<std::string> ready(std::string bytes) {
    co_return bytes;
}

// Fetches wait until the test hands over the bytes.
struct ControlledFetch {
    std::map<std::string, std::vector<CompletionSource<std::string>>> waiting;
    int calls = 0;

    ImageCache::Fetch fetch() {
        return [this](std::string url) {
            ++calls;
            CompletionSource<std::string> source;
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
    ASSERT_EQ(server.calls, 1);
    server.waiting["http://shop.test/a.png"][0].setValue(pngBytes(3, 3));

    ASSERT_TRUE(first.isDone() && second.isDone());
    auto image = first.result();
    EXPECT_EQ(image, second.result());
    EXPECT_EQ(image->get_width(), 3);
    // Later requests are served from memory.
    auto third = cache.load("http://shop.test/a.png");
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

    EXPECT_THROW(first.result(), std::runtime_error);
    EXPECT_THROW(second.result(), std::runtime_error);
    EXPECT_EQ(cache.size(), 0U);
    auto retry = cache.load("http://shop.test/a.png");
    EXPECT_EQ(server.calls, 2);
}

TEST(ImageCacheTest, LeastRecentlyUsedPictureLeavesFirstWhenOverBudget) {
    std::map<std::string, std::string> files;
    for (auto name : {"a", "b", "c"}) {
        files[std::string("http://shop.test/") + name] = pngBytes(10, 10);
    }
    ImageCache::Fetch fetch = [&files](std::string url) { return ready(files.at(url)); };
    const std::size_t picture = 10 * 10 * 4;
    ImageCache cache(fetch, 2 * picture);

    issue(cache.load("http://shop.test/a"));
    issue(cache.load("http://shop.test/b"));
    issue(cache.load("http://shop.test/a"));  // a is now the most recent
    issue(cache.load("http://shop.test/c"));

    EXPECT_EQ(cache.size(), 2U);
    EXPECT_LE(cache.bytes(), 2 * picture);
    EXPECT_TRUE(cache.cached("http://shop.test/a"));
    EXPECT_FALSE(cache.cached("http://shop.test/b"));
    EXPECT_TRUE(cache.cached("http://shop.test/c"));
}

}  // namespace
}  // namespace pos::test
