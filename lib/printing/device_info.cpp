/*
 * Gathers what the operating system and the firmware tell about the machine into a map, and writes
 * such a map to the debug log. Values pass through put(), which drops empty ones, so a source that
 * cannot be read costs only its own key; logDeviceInfo() turns a missing key back into an empty
 * text.
 */
#include "printing/device_info.h"

#include <glib.h>

#include <fstream>
#include <utility>

namespace pos {
namespace {

// One line of the firmware's description of the machine, without its line end.
std::string firmwareValue(const char* name) {
    std::ifstream file(std::string("/sys/class/dmi/id/") + name);
    std::string value;
    // If the file could not be opened, this stores nothing and the value stays empty.
    std::getline(file, value);
    return value;
}

void put(std::map<std::string, std::string>& info, const char* key, std::string value) {
    if (!value.empty()) {
        info.emplace(key, std::move(value));
    }
}

}  // namespace

std::map<std::string, std::string> getDeviceInfo() {
    std::map<std::string, std::string> info;
    if (gchar* system = g_get_os_info(G_OS_INFO_KEY_PRETTY_NAME)) {
        put(info, "version", system);
        g_free(system);
    }
    put(info, "model", firmwareValue("product_name"));
    put(info, "brand", firmwareValue("board_vendor"));
    // GLib owns the host name, so unlike the system name above it is not freed.
    put(info, "device", g_get_host_name());
    put(info, "manufacturer", firmwareValue("sys_vendor"));
    return info;
}

void logDeviceInfo(const std::map<std::string, std::string>& info) {
    const auto value = [&info](const char* key) {
        auto found = info.find(key);
        return found == info.end() ? std::string() : found->second;
    };
    g_debug("Device Version: %s", value("version").c_str());
    g_debug("Device Model: %s", value("model").c_str());
    g_debug("Device Brand: %s", value("brand").c_str());
    g_debug("Device Name: %s", value("device").c_str());
    g_debug("Device Manufacturer: %s", value("manufacturer").c_str());
}

}  // namespace pos
