#pragma once
// Command line of the sonarsim program.

#include "sonarsim/SonarSimulator.h"

#include <string>
#include <vector>

namespace sonarsim {

struct ProgramOptions {
    SimulatorConfig config;
    std::chrono::seconds runTime { 10 };
    bool verbose = false;
    bool fixedGeometry = false;
    // Pings per second each sonar sends (0 = none) and what each ping looks like.
    unsigned pingRate = 0;
    PingScript ping;
    bool help = false;
    // Faults on the pings' way, for the first faultTime of the run (zero: the whole run).
    DatagramFaults faults;
    std::chrono::seconds faultTime { 0 };
    // Silence, pings and status alike, from stallAt for stallFor (zero: none).
    std::chrono::seconds stallAt { 0 };
    std::chrono::seconds stallFor { 0 };
};

constexpr std::chrono::seconds kMaxRunTime { 86400 };
constexpr unsigned kMaxPingRate = 1000;

// Throws std::invalid_argument with a message for the user.
ProgramOptions parseProgramOptions(const std::vector<std::string>& args);
std::string programUsage();

} // namespace sonarsim
