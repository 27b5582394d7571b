// The async core, documented by example: how tasks are awaited and issued, how failures travel,
// and what happens when a pending task's owner goes away.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "async/completion_source.h"
#include "async/delay.h"
#include "async/fake_clock.h"
#include "async/lifetime_guard.h"
#include "async/main_loop.h"
#include "async/stream.h"
#include "async/sync_wait.h"

using namespace std::chrono_literals;

namespace pos {
namespace {

// The source is taken by value, so the coroutine frame holds its own copy. Copies share one
// completion: a value set through the caller's copy resumes this one.
Task<int> valueWhenCompleted(CompletionSource<int> source) {
    co_return co_await source.task();
}

Task<int> doubled(CompletionSource<int> source) {
    int value = co_await valueWhenCompleted(source);
    co_return value * 2;
}

// The clock and the log are references and must outlive the task, even if the task object is
// dropped. The text is a copy because the frame reads it after the delay.
Task<void> appendAfterDelay(Clock& clock, std::chrono::milliseconds wait, std::string text,
                            std::vector<std::string>& log) {
    co_await delay(clock, wait);
    log.push_back(text);
}

Task<int> failing() {
    throw std::runtime_error("refused");
    // Never reached, but a co_return is what makes this function a coroutine. Without it the
    // exception would escape from the call itself instead of being stored in the task.
    co_return 0;
}

// Unlike failing, this one fails after a suspension, when its caller has already moved on.
Task<int> failingLater(CompletionSource<void> go) {
    co_await go.task();
    throw std::runtime_error("late refusal");
}

class IssuedFailures : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sink captures the fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        setIssuedFailureSink([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                reported.emplace_back(e.what());
            }
        });
    }
    void TearDown() override { setIssuedFailureSink({}); }
    std::vector<std::string> reported;
};

TEST(Task, RunsEagerlyAndResumesTheAwaiterWithTheResult) {
    CompletionSource<int> source;
    Task<int> task = doubled(source);
    EXPECT_FALSE(task.isDone());
    // Completing the source resumes valueWhenCompleted and then doubled within this call, so 21
    // has become 42 without a main loop running.
    source.setValue(21);
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.result(), 42);
}

TEST(Task, AlreadyFinishedTaskIsAwaitedWithoutSuspending) {
    CompletionSource<int> source;
    // The value is set before anyone awaits it, so doubled runs straight through and is done when
    // the call returns.
    source.setValue(5);
    Task<int> task = doubled(source);
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.result(), 10);
}

TEST(Task, FailureTravelsToTheAwaiter) {
    auto awaitFailing = []() -> Task<std::string> {
        try {
            // The stored exception is rethrown at the co_await, so an ordinary try block around it
            // works as with a plain call.
            co_await failing();
        } catch (const std::runtime_error& e) {
            co_return std::string("caught ") + e.what();
        }
        co_return "not reached";
    };
    Task<std::string> task = awaitFailing();
    EXPECT_EQ(task.result(), "caught refused");
}

TEST_F(IssuedFailures, IssuedTaskFailureGoesToTheLogNotTheCaller) {
    CompletionSource<void> go;
    // The caller keeps no task here, so the sink is the only place the later failure can show up.
    issue(failingLater(go));
    EXPECT_TRUE(reported.empty());
    go.setValue();
    EXPECT_EQ(reported, std::vector<std::string>{"late refusal"});
}

TEST_F(IssuedFailures, AwaitedFailureIsNotReportedTwice) {
    Task<int> task = failing();
    // Reading the result rethrows the failure and counts as having observed it, so destroying the
    // task on the next line reports nothing.
    EXPECT_THROW(task.result(), std::runtime_error);
    task = Task<int>{};
    EXPECT_TRUE(reported.empty());
}

TEST_F(IssuedFailures, UnawaitedFinishedFailureIsReportedWhenDropped) {
    { Task<int> ignored = failing(); }
    EXPECT_EQ(reported, std::vector<std::string>{"refused"});
}

TEST(Task, DroppedPendingTaskKeepsRunningToTheEnd) {
    FakeClock clock;
    std::vector<std::string> log;
    { Task<void> dropped = appendAfterDelay(clock, 10ms, "done", log); }
    // The task object is already gone, yet the frame is still waiting on the clock; advancing it
    // lets the coroutine finish and release itself.
    clock.advance(10ms);
    EXPECT_EQ(log, std::vector<std::string>{"done"});  // and ASan sees no leak of the frame
}

TEST(CompletionSource, AbandonedSourceFailsTheWaiterInsteadOfHanging) {
    Task<int> task = [] {
        CompletionSource<int> abandoned;
        // The source is destroyed as the lambda returns, with no value set, and that completes the
        // surviving task with BrokenPromise.
        return abandoned.task();
    }();
    ASSERT_TRUE(task.isDone());
    EXPECT_THROW(task.result(), BrokenPromise);
}

TEST(CompletionSource, OnlyTheFirstCompletionCounts) {
    CompletionSource<int> source;
    Task<int> task = valueWhenCompleted(source);
    source.setValue(1);
    source.setValue(2);
    source.setError(std::make_exception_ptr(std::runtime_error("late")));
    EXPECT_EQ(task.result(), 1);
}

TEST(Delay, TimersFireInDueOrderOnlyWhenTheClockAdvances) {
    FakeClock clock;
    std::vector<std::string> log;
    issue(appendAfterDelay(clock, 400ms, "slow", log));
    issue(appendAfterDelay(clock, 100ms, "fast", log));
    // At 99 ms nothing is due, at 100 ms "fast" is, and the last step reaches 1100 ms, past the
    // 400 ms of "slow". Issue order is the reverse of due order, so the log proves the sorting.
    clock.advance(99ms);
    EXPECT_TRUE(log.empty());
    clock.advance(1ms);
    EXPECT_EQ(log, std::vector<std::string>{"fast"});
    clock.advance(1s);
    EXPECT_EQ(log, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(Delay, DroppedTimerNeverFires) {
    FakeClock clock;
    bool fired = false;
    {
        // The handle owns the timer: leaving the scope cancels it, so it has to be kept for as
        // long as the callback is wanted.
        Timer timer = clock.schedule(5ms, [&] { fired = true; });
    }
    clock.advance(1s);
    EXPECT_FALSE(fired);
}

TEST(Delay, RealClockResumesOnTheMainLoop) {
    std::vector<std::string> log;
    syncWait(appendAfterDelay(systemClock(), 5ms, "real", log));
    EXPECT_EQ(log, std::vector<std::string>{"real"});
}

TEST(MainLoop, ResultFromAWorkerThreadArrivesOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    CompletionSource<std::thread::id> source;
    // The source is a parameter and not a capture, because the lambda object dies at the end of
    // this statement while the coroutine frame lives on.
    Task<std::thread::id> task = [](CompletionSource<std::thread::id> s) -> Task<std::thread::id> {
        co_await s.task();
        co_return std::this_thread::get_id();
    }(source);
    // The worker only posts. setValue runs inside the main loop, so the coroutine resumes on the
    // main thread and returns that thread's id.
    std::thread worker([source] { postToMainLoop([source] { source.setValue(); }); });
    worker.join();
    EXPECT_EQ(syncWait(std::move(task)), mainThread);
}

TEST(Stream, HoldsValuesUntilTheListenerComesAndStopsWhenClosed) {
    Stream<int> stream;
    stream.add(1);
    stream.add(2);
    std::vector<int> seen;
    // The values 1 and 2 were held back and are delivered in order now; 3 goes straight through,
    // and 4 is dropped because it comes after close.
    stream.listen([&](const int& value) { seen.push_back(value); });
    stream.add(3);
    stream.close();
    stream.add(4);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(LifetimeGuard, TokenTellsWhenTheOwnerIsGone) {
    std::optional<LifetimeGuard> owner(std::in_place);
    LifetimeGuard::Token token = owner->token();
    EXPECT_TRUE(token.alive());
    // Destroys the guard while the token lives on; the token can still be asked and now answers
    // false.
    owner.reset();
    EXPECT_FALSE(token.alive());
}

}  // namespace
}  // namespace pos
