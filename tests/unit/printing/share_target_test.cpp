// Sharing hands the receipt to the desktop's mail program, the one the desktop names for mail
// links, with the receipt attached.

#include "printing/share_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace pos {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text, bool program = false) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
    if (program) {
        chmod(file.c_str(), 0755);
    }
}

// What a program wrote to `file`, once it has (the desktop starts it on its own).
std::string readWhenWritten(const fs::path& file) {
    for (int i = 0; i < 200 && (!fs::exists(file) || fs::file_size(file) == 0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ShareTarget, TheDesktopsMailProgramGetsTheReceiptAttached) {
    test::TempDir dir;
    const fs::path mailArgs = dir.path() / "mail-args";
    const fs::path helperArgs = dir.path() / "helper-args";
    write(dir.path() / "bin" / "test-mail",
          "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + mailArgs.string() + "\n", true);
    write(dir.path() / "data" / "applications" / "test-mail.desktop",
          "[Desktop Entry]\nType=Application\nName=Test Mail\nExec=" +
              (dir.path() / "bin" / "test-mail").string() +
              " %u\nMimeType=x-scheme-handler/mailto;\n");
    write(dir.path() / "config" / "mimeapps.list",
          "[Default Applications]\nx-scheme-handler/mailto=test-mail.desktop\n");
    setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir.path() / "none").c_str(), 1);
    ASSERT_TRUE(ShareTarget::available());

    const fs::path receipt = dir.path() / "shared" / "document.pdf";
    write(receipt, "%PDF-1.5");
    const std::string path = getenv("PATH") ? getenv("PATH") : "";

    // The desktop's mail helper, when there is one, takes the attachment.
    write(dir.path() / "helper" / "xdg-email",
          "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + helperArgs.string() + "\n", true);
    setenv("PATH", (dir.path() / "helper").c_str(), 1);
    ShareTarget::share(receipt);
    EXPECT_EQ(readWhenWritten(helperArgs), "--attach\n" + receipt.string() + "\n");

    // Without it, the mail program gets the attachment in its link.
    setenv("PATH", (dir.path() / "none").c_str(), 1);
    ShareTarget::share(receipt);
    const std::string link = readWhenWritten(mailArgs);
    EXPECT_EQ(link.rfind("mailto:?attach=file%3A%2F%2F", 0), 0U) << link;
    EXPECT_NE(link.find("document.pdf"), std::string::npos) << link;
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace pos
