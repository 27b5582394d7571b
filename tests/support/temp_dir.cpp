/*
 * Gives a test its own folder under the system's temp directory, named from suite, test and
 * process id, and deletes it afterwards.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace pos::test {

TempDir::TempDir() {
    std::string name = "ralmopos-test";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name += std::string("-") + info->test_suite_name() + "-" + info->name();
    }
    // Parameterised test names contain slashes, which would split the name into nested folders.
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace pos::test
