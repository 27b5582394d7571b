#pragma once

#include <map>
#include <string>

namespace pos {

// What the till knows of the machine it runs on, under the keys "version", "model", "brand",
// "device" and "manufacturer"; a property the machine does not tell is left out.
std::map<std::string, std::string> getDeviceInfo();

// Writes the five device lines to the debug log (an unknown property as "").
void logDeviceInfo(const std::map<std::string, std::string>& info);

}  // namespace pos
