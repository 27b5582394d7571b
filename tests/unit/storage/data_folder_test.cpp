#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "storage/data_dir.h"
#include "storage/data_folder_lock.h"
#include "support/temp_dir.h"

namespace pos::test {
namespace {

namespace fs = std::filesystem;

// A second till on the same folder would race the first for the same cart and order rows.
TEST(DataFolder, OneTillAtATimeHoldsTheFolder) {
    TempDir dir;
    std::optional<DataFolderLock> first(std::in_place, dir.path());
    try {
        DataFolderLock second(dir.path());
        ADD_FAILURE() << "a second till took the folder";
    } catch (const DataFolderInUse& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The till already runs on this data folder: " + dir.path().string());
    }
    first.reset();
    EXPECT_NO_THROW(DataFolderLock again(dir.path()));
}

// The folder holds the shop's customers: a new one is the till's user's alone; one that was
// already there keeps what its owner set.
TEST(DataFolder, ANewDataFolderIsTheTillUsersAlone) {
    TempDir dir;
    const fs::path made = dir.path() / "data" / "ralmopos";
    setenv("RALMOPOS_DATA_DIR", made.c_str(), 1);
    EXPECT_EQ(dataDirectory(), made);
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);

    fs::permissions(made, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
    dataDirectory();
    EXPECT_NE(fs::status(made).permissions() & fs::perms::group_read, fs::perms::none);
    unsetenv("RALMOPOS_DATA_DIR");
}

}  // namespace
}  // namespace pos::test
