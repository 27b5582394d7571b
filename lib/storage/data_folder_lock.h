#pragma once

#include <filesystem>
#include <stdexcept>

namespace pos {

// Another till holds the data folder.
class DataFolderInUse : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Holds the data folder for one till while it lives: a second till on the same folder would
// race the first for the same cart and order rows.
class DataFolderLock {
  public:
    // Throws DataFolderInUse when another till holds the folder, std::system_error when the
    // lock file cannot be made.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace pos
