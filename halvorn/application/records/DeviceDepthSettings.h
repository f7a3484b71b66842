#pragma once
// The depth sensor's persistent settings, in its device node as
// "device_depth_settings". Pressure, gravity and density are not stored: the
// depth device refreshes them from the environment settings.

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

namespace app {

struct DeviceDepthSettings {
    std::string port;
    int baudRate = 9600;
    int messageIndex = 4;                 // "msg_string"
    double atmosphericPressure = 1000.0;  // millibar
    double localGravity = 9.80421;
    double waterDensity = 1.029;
    bool verifyNmeaChecksum = false;
    std::string name;

    void save(boost::property_tree::ptree& device) const;
    // Nothing changes without the node; a missing or unconvertible key keeps the member.
    void load(const boost::property_tree::ptree& device);
};

} // namespace app
