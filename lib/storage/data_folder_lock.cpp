/*
 * Takes an exclusive flock on till.lock in the data folder and keeps the descriptor open until
 * destruction, since closing it releases the lock.
 */
#include "storage/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace pos {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const auto file = folder / "till.lock";
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot open " + file.string());
    }
    // The lock goes with the process: a till that crashed holds nothing.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // A throwing constructor never runs the destructor, so the descriptor is closed here, and
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd_);
        if (error == EWOULDBLOCK) {
            throw DataFolderInUse("The till already runs on this data folder: " + folder.string());
        }
        throw std::system_error(error, std::generic_category(), "cannot lock " + file.string());
    }
}

DataFolderLock::~DataFolderLock() {
    ::close(fd_);
}

}  // namespace pos
