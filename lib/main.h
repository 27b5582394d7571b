#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace pos {

// The library's entry point: runs the root view MyApp inside the engine view.
void runEntryPoint(GtkBox* view, std::vector<std::string> arguments);

}  // namespace pos
