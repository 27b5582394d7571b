#pragma once

#include <map>
#include <string>
#include <vector>

namespace pos::reliability {

using Options = std::multimap<std::string, std::string>;

// The option's value; `fallback` when it is not given (throws when there is none either).
std::string option(const Options& given, const std::string& name, const char* fallback = nullptr);
std::vector<std::string> options(const Options& given, const std::string& name);

// One line of the figures' table.
void row(const std::string& figure, const std::string& measured, const std::string& goal);

[[noreturn]] void runTillChild();
int runCrash(const Options& given);
int runFaults(const Options& given);
int runDisk(const Options& given);
int runCheck(const Options& given);
int runDay(const Options& given);

}  // namespace pos::reliability
