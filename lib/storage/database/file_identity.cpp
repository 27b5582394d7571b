/*
 * Asks the system which file a path names now; any failing stat counts as no file.
 */
#include "storage/database/file_identity.h"

#include <sys/stat.h>

namespace pos {

std::optional<FileIdentity> FileIdentity::of(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace pos
