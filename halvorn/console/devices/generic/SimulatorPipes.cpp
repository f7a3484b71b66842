#include "console/devices/generic/SimulatorPipes.h"

namespace console {

namespace {

const SimulatorPipe kPipes[] = {
    {1, R"(\\.\pipe\PHANTRA2_HUB_MAIN)", 255},
    {2, R"(\\.\pipe\PHANTRA2_HUB_HS)", 256},
    {3, R"(\\.\pipe\PHANTRA2_HUB_E)", 257},
};

} // namespace

bool isSimulatorPipeName(const std::string& name) { return name.find(kSimulatorMarker) != std::string::npos; }

std::optional<SimulatorPipe> simulatorPipeNamed(const std::string& name)
{
    for (const SimulatorPipe& pipe : kPipes)
        if (name == pipe.name)
            return pipe;
    return std::nullopt;
}

std::optional<SimulatorPipe> simulatorPipeOfKind(int kind)
{
    for (const SimulatorPipe& pipe : kPipes)
        if (pipe.kind == kind)
            return pipe;
    return std::nullopt;
}

} // namespace console
