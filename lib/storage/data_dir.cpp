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
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace pos
