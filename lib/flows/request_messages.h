#pragma once

namespace pos {

// The texts every request flow reports with.
inline constexpr const char* kLoadingMessage = "loading";
inline constexpr const char* kSomethingWentWrong = "Something went wrong, Please try again later.";
// The till's settings file cannot be read; the reason follows.
inline constexpr const char* kSettingsUnreadable =
    "The till's settings cannot be read. Mend the settings file, then start the till again.";
// The button that tries a failed request again.
inline constexpr const char* kRetry = "Retry";

// What the till says while its back office cannot be reached.
inline constexpr const char* kContinueOffline = "Continue offline";
inline constexpr const char* kOfflineStarted =
    "Working offline: sales are kept and sent once the back office answers.";
inline constexpr const char* kBackOfficeBack =
    "The back office answers again: kept sales are being sent.";
inline constexpr const char* kBackOfficeOffline = "Offline: the back office cannot be reached";
inline constexpr const char* kCustomerNeedsBackOffice =
    "Customers can be created or changed only when the back office answers.";
inline constexpr const char* kSyncNeedsBackOffice =
    "The catalogue can be synced only when the back office answers.";
inline constexpr const char* kCashCloseNeedsBackOffice =
    "Closing the cash needs the back office, which cannot be reached now.";

}  // namespace pos
