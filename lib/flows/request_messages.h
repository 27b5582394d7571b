#pragma once

namespace pos {

// The texts every request flow reports with.
inline constexpr const char* kLoadingMessage = "loading";
inline constexpr const char* kSomethingWentWrong = "Something went wrong, Please try again later.";
// The button that tries a failed request again.
inline constexpr const char* kRetry = "Retry";

}  // namespace pos
