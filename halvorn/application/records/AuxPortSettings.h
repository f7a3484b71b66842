#pragma once
// One auxiliary serial port of an imaging sonar.

#include <boost/property_tree/ptree_fwd.hpp>

#include <array>
#include <cstdint>
#include <string>

namespace app {

struct AuxPortSettings {
    std::int8_t sonarPortNumber = 127;   // 127: no port
    bool enabled = false;
    std::string routedComPort;
    bool decode = false;
    bool timeStamps = false;
    int serialMode = 0;
    int baudRate = 9600;
    int processorType = 1;

    // Appends a child called name to parent holding the eight keys in order.
    void save(const char* name, boost::property_tree::ptree& parent) const;
};

// The two aux ports of an imaging sonar, numbered 0 and 1.
std::array<AuxPortSettings, 2> makeAuxPortPair();

} // namespace app
