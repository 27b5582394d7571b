#pragma once

#include <filesystem>

namespace pos {

// The till's data folder (database and preferences): $RALMOPOS_DATA_DIR, else
// $XDG_DATA_HOME/ralmopos. Created when missing.
std::filesystem::path dataDirectory();

}  // namespace pos
