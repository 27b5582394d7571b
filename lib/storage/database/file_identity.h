#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace pos {

// Which file a path names: its device and inode. The database file removed, or another renamed
// over it, while the till has it open is told apart from the file the till writes to.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileIdentity&) const = default;

    // The file at the path now; nothing when there is none.
    static std::optional<FileIdentity> of(const std::filesystem::path& path);
};

}  // namespace pos
