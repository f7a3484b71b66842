#pragma once
// The navigation simulator's pipes: a port name containing "PHANTRA2" names
// one of them.

#include <cstdint>
#include <optional>
#include <string>

namespace console {

struct SimulatorPipe {
    int kind;            // 1 main, 2 "Hub HS", 3 "Hub E"
    const char* name;
    int32_t portNumber;
};

constexpr const char* kSimulatorMarker = "PHANTRA2";

bool isSimulatorPipeName(const std::string& name);
std::optional<SimulatorPipe> simulatorPipeNamed(const std::string& name);
std::optional<SimulatorPipe> simulatorPipeOfKind(int kind);

} // namespace console
