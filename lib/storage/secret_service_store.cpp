/*
 * Keeps secrets in the Secret Service through libsecret, with a copy in memory. Reads, writes and
 * removals become the coroutines lookup(), store() and clear(), which share one State; each takes
 * a Turn, so their service calls run one after another. State::call() joins libsecret's callback
 * and a time-out into one awaited result. A ServiceFailure from either switches the State to
 * memory only, and nothing here switches it back.
 */
#include "storage/secret_service_store.h"

#include <glib.h>
#include <libsecret/secret.h>

#include <deque>
#include <map>
#include <stdexcept>

#include "async/completion_source.h"

namespace pos {
namespace {

const SecretSchema& schema() {
    // With SECRET_SCHEMA_NONE the schema name takes part in matching, so items stored under other
    // schemas are not found. The entry with a null name ends the attribute list.
    static const SecretSchema kSchema = {
        SecretServiceStore::kSchemaName,
        SECRET_SCHEMA_NONE,
        {{SecretServiceStore::kKeyAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return kSchema;
}

// The one exception that lookup(), store() and clear() catch; they answer it by falling back to
// memory.
struct ServiceFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Finish = std::string (*)(GAsyncResult*, GError**);

// One libsecret call in flight. The time-out fails it without waiting for libsecret to give up
// (it cancels the call too); libsecret's late report then finds the call already finished.
struct Call {
    CompletionSource<std::string> done;
    GCancellable* cancellable = g_cancellable_new();
    Finish finish = nullptr;
    Timer timeout;
    ~Call() { g_object_unref(cancellable); }
};

void onReady(GObject*, GAsyncResult* result, gpointer data) {
    // Takes over the heap-made pointer from State::call(), which has kept the Call alive until
    // now, even when the time-out finished it long ago.
    std::unique_ptr<std::shared_ptr<Call>> held(static_cast<std::shared_ptr<Call>*>(data));
    Call& call = **held;
    call.timeout.cancel();
    GError* error = nullptr;
    // The finish function runs after a time-out too, since it collects the result that libsecret
    // holds for this call.
    std::string value = call.finish(result, &error);
    if (error) {
        call.done.setError(std::make_exception_ptr(ServiceFailure(error->message)));
        g_error_free(error);
    } else {
        call.done.setValue(std::move(value));
    }
}

std::string finishLookup(GAsyncResult* result, GError** error) {
    gchar* found = secret_password_lookup_finish(result, error);
    // Null without an error means that no such secret exists; the caller sees an empty string for
    // that.
    std::string value = found ? found : "";
    secret_password_free(found);
    return value;
}

std::string finishStore(GAsyncResult* result, GError** error) {
    secret_password_store_finish(result, error);
    return {};
}

std::string finishClear(GAsyncResult* result, GError** error) {
    // FALSE without an error only means there was nothing to remove.
    secret_password_clear_finish(result, error);
    return {};
}

}  // namespace

struct SecretServiceStore::State {
    Clock& clock;
    std::chrono::milliseconds timeout;
    // Secrets known in this process: read or written once, or the only copy without a service.
    std::map<std::string, std::string> known;
    // Checked again after each wait for a turn, because the call ahead may just have failed.
    bool inMemoryOnly = false;
    // The number of live Turns, both waiting and running; drain() runs until it is 0.
    int pending = 0;
    // Calls reach the service one at a time in issue order, so a removal issued after a write
    // cannot overtake it.
    bool busy = false;
    std::deque<CompletionSource<void>> waiting;

    State(Clock& clockToUse, std::chrono::milliseconds limit) : clock(clockToUse), timeout(limit) {}

    // Starts a libsecret call: start(cancellable, user data) with onReady as its callback.
    template <typename Start>
    Task<std::string> call(Finish finish, Start start) {
        auto call = std::make_shared<Call>();
        call->finish = finish;
        // The timer holds the call weakly: the Call owns the timer, so a strong pointer back would
        // keep both alive in a circle.
        call->timeout = clock.schedule(timeout, [weak = std::weak_ptr<Call>(call)] {
            if (auto late = weak.lock()) {
                g_cancellable_cancel(late->cancellable);
                late->done.setError(
                    std::make_exception_ptr(ServiceFailure("no answer within the time-out")));
            }
        });
        Task<std::string> reply = call->done.task();
        // A C callback can carry only a raw pointer, so a shared_ptr on the heap travels as the
        // user data and onReady() deletes it. `start` runs before call() returns, so its captured
        // references are still valid.
        start(call->cancellable, new std::shared_ptr<Call>(call));
        return reply;
    }

    void fallBackToMemory(const char* reason) {
        if (!inMemoryOnly) {
            g_warning(
                "No Secret Service answered (%s): the login key is kept in memory only "
                "until the till closes",
                reason);
        }
        inMemoryOnly = true;
    }
};

namespace {

using State = SecretServiceStore::State;

// Counts the operation for drain() and hands the service on to the next one when it ends.
class Turn {
  public:
    explicit Turn(std::shared_ptr<State> state) : state_(std::move(state)) { ++state_->pending; }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() {
        --state_->pending;
        // An operation that never asked for its turn has none to pass on.
        if (!holding_) {
            return;
        }
        if (state_->waiting.empty()) {
            state_->busy = false;
            return;
        }
        // `busy` stays true while the turn passes to the next in line. Clearing it first would let
        // a newly issued call slip in ahead of those waiting.
        auto next = std::move(state_->waiting.front());
        state_->waiting.pop_front();
        next.setValue();
    }

    // Waits until the calls issued before this one have finished.
    Task<void> take() {
        holding_ = true;
        if (!state_->busy) {
            state_->busy = true;
            co_return;
        }
        CompletionSource<void> mine;
        state_->waiting.push_back(mine);
        co_await mine.task();
    }

  private:
    std::shared_ptr<State> state_;
    bool holding_ = false;
};

Task<std::string> lookup(std::shared_ptr<State> state, std::string key) {
    Turn turn(state);
    co_await turn.take();
    // Looked up only after the turn has come: of two reads of the same key, the second finds what
    // the first fetched and does not ask the service.
    if (auto found = state->known.find(key); found != state->known.end()) {
        co_return found->second;
    }
    if (state->inMemoryOnly) {
        co_return std::string();
    }
    std::string value;
    try {
        value =
            co_await state->call(finishLookup, [&key](GCancellable* cancellable, gpointer call) {
                secret_password_lookup(&schema(), cancellable, onReady, call,
                                       SecretServiceStore::kKeyAttribute, key.c_str(), nullptr);
            });
    } catch (const ServiceFailure& failure) {
        state->fallBackToMemory(failure.what());
    }
    // A write or removal may have set the key during the wait, and try_emplace keeps that newer
    // value: if the service answers "old" after "new" was written, "new" is returned. After a
    // failure the empty value is remembered in the same way.
    co_return state->known.try_emplace(key, value).first->second;
}

Task<void> store(std::shared_ptr<State> state, std::string key, std::string secret) {
    // Remembered before waiting, so that a read sees the new secret at once and a failing service
    // still leaves a copy for this process.
    state->known[key] = secret;
    Turn turn(state);
    co_await turn.take();
    if (state->inMemoryOnly) {
        co_return;
    }
    try {
        std::string label = "Till: " + key;
        co_await state->call(finishStore, [&](GCancellable* cancellable, gpointer call) {
            secret_password_store(&schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                  secret.c_str(), cancellable, onReady, call,
                                  SecretServiceStore::kKeyAttribute, key.c_str(), nullptr);
        });
    } catch (const ServiceFailure& failure) {
        // The failure goes no further: the write completes normally with the secret in memory.
        state->fallBackToMemory(failure.what());
    }
}

Task<void> clear(std::shared_ptr<State> state, std::string key) {
    // An empty entry rather than an erased one: without an entry, a read would ask the keyring and
    // could get back the secret being removed.
    state->known[key] = "";
    Turn turn(state);
    co_await turn.take();
    if (state->inMemoryOnly) {
        co_return;
    }
    try {
        co_await state->call(finishClear, [&key](GCancellable* cancellable, gpointer call) {
            secret_password_clear(&schema(), cancellable, onReady, call,
                                  SecretServiceStore::kKeyAttribute, key.c_str(), nullptr);
        });
    } catch (const ServiceFailure& failure) {
        state->fallBackToMemory(failure.what());
    }
}

}  // namespace

SecretServiceStore::SecretServiceStore(Clock& clock, std::chrono::milliseconds timeout)
    : state_(std::make_shared<State>(clock, timeout)) {}

// Does not wait for running operations; each holds its own pointer to the State, which therefore
// outlives this object. Call drain() first when they must finish.
SecretServiceStore::~SecretServiceStore() = default;

Task<std::string> SecretServiceStore::read(std::string key) {
    return lookup(state_, std::move(key));
}

Task<void> SecretServiceStore::write(std::string key, std::string secret) {
    return store(state_, std::move(key), std::move(secret));
}

Task<void> SecretServiceStore::remove(std::string key) {
    return clear(state_, std::move(key));
}

void SecretServiceStore::drain() {
    while (state_->pending > 0) {
        // TRUE makes each pass sleep until an event is ready instead of spinning. Other callbacks
        // of the default main context run in here too, so the caller must be ready for them.
        g_main_context_iteration(g_main_context_default(), TRUE);
    }
}

bool SecretServiceStore::inMemoryOnly() const {
    return state_->inMemoryOnly;
}

}  // namespace pos
