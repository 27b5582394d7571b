#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "async/task.h"
#include "flows/flow_services.h"

namespace pos {

// What the till keeps from its last session, as far as selling without the back office goes.
struct StoredTill {
    bool loggedIn = false;
    bool hasLoginKey = false;
    // The opening cash is still to be counted: only the back office can take the count.
    bool openingCountPending = false;
    std::int64_t shopId = 0;
    std::int64_t sessionId = 0;
    // Absent when no shop was ever chosen.
    std::optional<std::string> currencySymbol;
    std::string currencyPosition;
    bool hasCatalogue = false;
};

// Whether a till whose start-up request failed may go on selling from what it has stored.
class OfflineStart {
  public:
    enum class Verdict { allowed, notLoggedIn, openingCountPending, noSession, noCatalogue };

    static Verdict decide(const StoredTill& till);

    // True for a back office that gave no usable answer (no connection, a time-out, a broken
    // connection, a server error); false for answers that a later try would get again (a
    // refusal, a bad credential, a certificate refused).
    static bool backOfficeOutOfReach(std::exception_ptr failure);

    // Reads the preferences, the login key and the catalogue.
    static Task<StoredTill> read(FlowServices services);

    // Sets the session's currency from the stored shop, as the session start would have.
    static void resume(const StoredTill& till);
};

}  // namespace pos
