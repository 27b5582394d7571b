#pragma once

#include <filesystem>
#include <string>

#include "async/task.h"

namespace pos {

// The receipt is saved under this name; each save replaces the previous one.
inline constexpr const char* kInvoiceFileName = "document.pdf";

// The user's documents folder (the home folder when the desktop names none).
std::filesystem::path documentsFolder();

// Where a receipt saved in the folder goes.
std::filesystem::path invoiceFilePath(const std::filesystem::path& folder);

// Writes the bytes to invoiceFilePath(folder), making the folder when needed. The file is
// replaced whole or not at all (a temporary file, synced, then renamed). Logs
// "Save as file <path> ..." and completes with the path; fails when it cannot be written.
Task<std::filesystem::path> saveInvoiceFile(std::string bytes,
                                            std::filesystem::path folder = documentsFolder());

}  // namespace pos
