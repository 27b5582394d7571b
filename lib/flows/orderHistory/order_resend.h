#pragma once

#include <string>

#include "async/task.h"
#include "flows/flow_services.h"

namespace pos {

// How sending a stored order again ended.
struct ResendResult {
    enum class Outcome {
        Accepted,  // the back office took it (or another send had already got it there)
        Refused,   // the back office answered with success false; `message` is its reason
        Busy,      // this sender was already sending it; nothing was done
        Missing,   // no order of that name is stored
    };
    Outcome outcome = Outcome::Accepted;
    std::string message;
};

// Sends the stored order `name` again, with the request text it was first sent with (or, for an
// order stored before those were kept, its stored content) and, when the back office accepts
// it, rewrites it as "sync". The caller holds the order in OrderSends. Fails, rewriting nothing,
// when the request cannot be completed.
Task<ResendResult> resendStoredOrder(FlowServices services, std::string name);

}  // namespace pos
