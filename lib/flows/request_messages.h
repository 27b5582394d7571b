#pragma once

namespace pos {

// The texts every request flow reports with.
inline constexpr const char* kLoadingMessage = "loading";
inline constexpr const char* kSomethingWentWrong = "Something went wrong, Please try again later.";

}  // namespace pos
