#pragma once
// The command line of halvorn-console.

#include "client/ConsoleClient.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace consoleclient {

constexpr int kExitFailure = 1;   // the back end, the recorder or the replay failed
constexpr int kExitUsage = 2;     // a bad command line

struct ProgramOptions {
    bool help = false;
    std::chrono::seconds seconds { 0 };   // 0: until interrupted (or until a replay ends)
    std::string logFile;                  // empty: warnings and errors on standard error
    ClientOptions client;
};

// Throws std::invalid_argument naming the argument at fault.
ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments);

std::string usageText();

} // namespace consoleclient
