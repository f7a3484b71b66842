#pragma once
// What a compass or attitude sensor (on its own port or on a sonar's aux port)
// keeps in the project.

#include <QColor>

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>

namespace devset {

struct DeviceCompassSettings {
    static constexpr const char* kNodeName = "device_compass_settings";

    // How the compass view draws the attitude; the compass family names the values.
    enum ECompassDisplayType : std::int32_t { eDisplayDefault = 0 };

    std::string port;
    std::int32_t baudRate = 9600;
    QColor validationColour{74, 149, 0};
    ECompassDisplayType displayType = eDisplayDefault;
    bool calibrationMode3D = true;
    bool hprFromRawAhrs = true;
    bool headingIsTrue = false;
    double variation = 0.0;   // degrees
    std::int32_t headingMessageType = 14;
    std::int32_t attitudeMessageType = 15;
    bool verifyChecksum = false;
    bool resetOrientation = false;
    bool resetHeading = false;
    std::string name;

    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

} // namespace devset
