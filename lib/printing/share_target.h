#pragma once

#include <filesystem>

namespace pos {

// Handing a document to the desktop's mail program as an attachment: the till's way of sharing a
// receipt.
class ShareTarget {
  public:
    // Whether the desktop names a mail program.
    static bool available();
    // Opens a new message with the file attached; throws std::runtime_error naming the problem.
    static void share(const std::filesystem::path& file);
    // Where a shared document is written first, apart from the one the cashier saves.
    static std::filesystem::path folder();
};

}  // namespace pos
