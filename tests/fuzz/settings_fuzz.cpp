// Feeds arbitrary bytes to the settings file reader as the file's content. Whatever the file
// holds, the till must start: no crash, and every number it takes is above zero.

#include <glib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "helper/settings.h"

namespace {

std::filesystem::path settingsFile() {
    static const std::filesystem::path file = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "settings-fuzz-XXXXXX");
        if (!mkdtemp(folder.data())) std::abort();
        return std::filesystem::path(folder) / "ralmopos.conf";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader names every refused key on stderr; thousands of runs a second need silence.
    g_set_printerr_handler([](const gchar*) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = settingsFile();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const pos::Settings settings = pos::Settings::load(file);
    const int numbers[] = {settings.connectTimeoutSeconds, settings.timeoutSeconds,
                           settings.orderTimeoutSeconds,   settings.maxReplyBytes,
                           settings.scannerMaxKeyGapMs,    settings.scannerMaxStragglerMs,
                           settings.scannerMinLength,      settings.printerColumns,
                           settings.printerTimeoutSeconds};
    for (const int number : numbers) {
        if (number <= 0) {
            std::fprintf(stderr, "settings: a number read as %d\n", number);
            std::abort();
        }
    }
    return 0;
}
