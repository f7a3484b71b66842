#pragma once
// The aux-port lists of the sonars: the imaging sonar's two ports under
// "lumora_aux_port_settings", the one port of a mechanical sonar or profiler
// under "sonar_aux_port_settings".

#include "application/records/AuxPortSettings.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace devset {

using LumoraAuxConfig = app::AuxPortSettings;
using LumoraAuxPorts = std::array<LumoraAuxConfig, 2>;

struct SonarAuxConfig {
    bool enabled = false;
    std::string routeToComPort;
    bool decode = true;
    std::int32_t baudRate = 9600;
    std::int32_t processorType = 1;
};

using SonarAuxPorts = std::array<SonarAuxConfig, 1>;

constexpr const char* kLumoraAuxPortsNode = "lumora_aux_port_settings";
constexpr const char* kSonarAuxPortsNode = "sonar_aux_port_settings";

// The two ports of a new imaging sonar, numbered 0 and 1.
LumoraAuxPorts makeLumoraAuxPorts();

void saveLumoraAuxPort(const LumoraAuxConfig& port, const std::string& name, boost::property_tree::ptree& listNode);
void loadLumoraAuxPort(LumoraAuxConfig& port, const std::string& name, const boost::property_tree::ptree& listNode);
void saveSonarAuxPort(const SonarAuxConfig& port, const std::string& name, boost::property_tree::ptree& listNode);
void loadSonarAuxPort(SonarAuxConfig& port, const std::string& name, const boost::property_tree::ptree& listNode);

void saveLumoraAuxPorts(const LumoraAuxPorts& ports, boost::property_tree::ptree& entry);
void loadLumoraAuxPorts(LumoraAuxPorts& ports, const boost::property_tree::ptree& entry);
void saveSonarAuxPorts(const SonarAuxPorts& ports, boost::property_tree::ptree& entry);
void loadSonarAuxPorts(SonarAuxPorts& ports, const boost::property_tree::ptree& entry);

} // namespace devset
