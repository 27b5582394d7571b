/*
 * Checks the container that holds the shared state objects: a factory is registered for a type,
 * runs on the first read, and its object lives until the scope ends. Small recording types write
 * their creation and disposal into a log, which makes the order visible. The last test does the
 * same with the real providers over services in a temporary folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "providers/cart_count_notifier.h"
#include "providers/hold_cart_provider.h"
#include "providers/order_provider.h"
#include "providers/shared_state.h"
#include "support/temp_dir.h"
#include "support/test_services.h"

namespace pos {
namespace {

struct Recorded {
    Recorded(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {
        // The parameter has been moved from by now, so the member is read through this.
        log.push_back("create " + this->name);
    }
    ~Recorded() { log.push_back("dispose " + name); }
    std::vector<std::string>& log;
    std::string name;
};
struct First : Recorded {
    using Recorded::Recorded;
};
struct Second : Recorded {
    using Recorded::Recorded;
};

// The log is declared outside the inner block, because the destructors still write to it when the
// scope ends.
TEST(StateScope, CreatesEachObjectOnFirstReadOnlyAndDisposesThemWithTheScope) {
    std::vector<std::string> log;
    {
        StateScope scope;
        scope.provide<First>([&] { return std::make_unique<First>(log, "first"); });
        scope.provide<Second>([&] { return std::make_unique<Second>(log, "second"); });
        EXPECT_TRUE(log.empty());
        Second& second = scope.get<Second>();
        EXPECT_EQ(&second, &scope.get<Second>());
        scope.get<First>();
        // Asking about a type that was never provided answers false, whereas reading it throws.
        EXPECT_FALSE(scope.isCreated<int>());
    }
    // Creation follows the reads, not the registrations. Disposal runs backwards, so an object
    // created later goes before the ones it may have used.
    EXPECT_EQ(log, (std::vector<std::string>{"create second", "create first", "dispose first",
                                             "dispose second"}));
}

TEST(StateScope, ReadingAnUnprovidedTypeIsAProgrammingError) {
    StateScope scope;
    EXPECT_THROW(scope.get<First>(), std::logic_error);
}

TEST(StateScope, SharedStateObjectsAreReachableByTypeAndNotify) {
    test::TempDir dir;
    auto services = test::testServices(dir.path(), systemClock());
    // Declared after the services, so the scope and its objects are destroyed before what they
    // work on.
    StateScope scope;
    provideSharedState(scope, [&]() -> AppServices& { return *services; });
    int notified = 0;
    scope.get<CartCountNotifier>().signalChanged().connect([&] { ++notified; });
    EXPECT_EQ(&scope.get<OrderProvider>(), &scope.get<OrderProvider>());
    EXPECT_TRUE(scope.isCreated<CartCountNotifier>());
    // Provided but not read yet, so it does not exist.
    EXPECT_FALSE(scope.isCreated<HoldCartProvider>());
    EXPECT_EQ(notified, 0);
}

}  // namespace
}  // namespace pos
