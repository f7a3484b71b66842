#pragma once
// What a bathymetric sensor keeps in the project: its connection, how depth is
// computed, its offsets, the drawing of its view, its profile folder and its
// data outputs and input.

#include "devicesettings/OutputRouting.h"

#include <QColor>

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>

namespace devset {

struct DeviceBathySettings {
    static constexpr const char* kNodeName = "device_bathy_settings";

    // The profile folder below the user's documents folder.
    static std::string defaultProfileFolder();

    DeviceBathySettings();

    std::uint32_t connectionType = 0;
    std::string port;
    std::int32_t baudRate = 115200;
    std::uint16_t surveyUpdateRate = 0;
    std::uint32_t altimeterVerticalOffset = 0;
    std::int16_t depthVerticalOffset = 0;
    std::int16_t depthZeroOffset = 0;
    bool useAutoVos = true;
    bool useAutoDensity = true;
    bool useAutoBaro = false;
    bool applyUnescoDepth = false;
    double manualVos = 1475.0;
    double localGravity = 9.8042;
    bool doV7Calcs = true;
    bool applySurfaceTime = true;
    OutputRouting outputs;
    OutputRouting inputs;   // only the first slot is stored
    std::int32_t timeRange = 5;
    QColor depthColour{0, 255, 0};
    QColor altitudeColour{255, 255, 0};
    bool displayCt = true;
    bool useUtc = false;
    bool showBathyArea = true;
    bool flipHorizontal = false;
    bool flipVertical = false;
    std::int32_t verticalRangeMm = 100000;
    std::string profileFolder;

    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

} // namespace devset
