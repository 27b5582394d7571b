#include "storage/data_dir.h"

#include <glib.h>

#include <cstdlib>

namespace pos {

std::filesystem::path dataDirectory() {
    std::filesystem::path folder;
    if (const char* configured = std::getenv("RALMOPOS_DATA_DIR"); configured && *configured) {
        folder = configured;
    } else {
        folder = std::filesystem::path(g_get_user_data_dir()) / "ralmopos";
    }
    // The folder holds the shop's customers and orders: the till's user alone may read it. A
    // folder that was already there is left as its owner set it.
    if (std::filesystem::create_directories(folder)) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    return folder;
}

}  // namespace pos
