/*
 * Turns a one-shot clock timer into an awaitable task through a completion source.
 */
#include "async/delay.h"

#include "async/completion_source.h"

namespace pos {

Task<void> delay(Clock& clock, std::chrono::milliseconds duration) {
    CompletionSource<void> elapsed;
    Timer timer = clock.schedule(duration, [elapsed] { elapsed.setValue(); });
    co_await elapsed.task();
}

}  // namespace pos
