#pragma once
// What the combined altimeter and attitude unit keeps in the project: its
// connection, V4 options, which altimeter channels are interrogated and
// reported as altitude, its name, the speed-of-sound choice and the display
// options of its panels.

#include <QColor>

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>

namespace devset {

// The unit's configuration block; only the six named flags are stored.
struct KestrelUnitConfig {
    std::uint16_t values[23] = {255, 4660, 0, 15, 0, 0, 5, 4, 2, 2, 3, 3, 7, 0, 0, 0, 0, 3, 3, 0, 0, 0, 0};
    std::uint8_t byte45 = 45;
    bool forceV4Mode = false;
    bool forceDefaults = false;
    std::uint16_t valuesB[4] = {1, 0, 0, 0};
    std::uint8_t byte7 = 7;
    std::uint16_t valuesC[4] = {100, 256, 100, 0};
    bool interrogateKa200 = true;
    bool interrogateKa500 = true;
    std::uint8_t byte1 = 1;
    bool asAltitudeKa200 = false;
    bool asAltitudeKa500 = false;
    std::uint8_t spare[50] = {};
};

struct KESTRELAHRSGUIConfig {
    static constexpr const char* kNodeName = "KestrelAhrsGuiConfig";

    QColor colour200kHz{0xFF, 0x33, 0x33};
    QColor colour500kHz{0xFF, 0xFF, 0x00};
    bool displayFlippedAltitude = true;
    bool displayHprInToolBar = false;
    bool display3DAltitude = false;
    std::int32_t timeRangeDisplay = 5;

    void save(boost::property_tree::ptree& settingsNode) const;
    void load(const boost::property_tree::ptree& settingsNode);
};

struct DeviceKestrelAHRSSettings {
    static constexpr const char* kNodeName = "device_kestrel_ahrs_settings";

    std::string port;
    std::int32_t baudRate = 9600;
    KestrelUnitConfig unit;
    std::string name;
    KESTRELAHRSGUIConfig gui;
    std::int32_t sosMode = 3;
    float sosFixed = 1473.0f;   // m/s
    float sosSonar = 1473.0f;   // m/s

    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

} // namespace devset
