#pragma once
// What an altimeter (on its own port or on a sonar's aux port) keeps in the
// project: its connection, interrogation, speed of sound, message type and the
// drawing of its readings.

#include "Echowright/SensorConfigs.h"

#include <QColor>

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>

namespace devset {

// The altimeter's own device configuration (the block its processing takes);
// the altimeter family fills it, the project does not keep it.
using AltimeterConfig = Processor::AltimeterConfig;

struct DeviceAltimeterSettings {
    static constexpr const char* kNodeName = "device_altimeter_settings";

    bool firstByte = false;   // not stored
    std::int32_t altimeterMode = 0;
    bool autoInterrogate = false;
    std::int32_t interrogateRate = 1000;   // ms
    bool useManualVos = false;
    double manualVos = 1475.0;
    std::int32_t messageType = 4;
    bool verifyChecksum = false;
    AltimeterConfig config;   // not stored here
    std::string name;
    std::string port;
    std::int32_t baudRate = 9600;
    QColor plotColour{255, 255, 0};
    bool areaAboveCurve = true;
    bool displayMk1Area = false;
    bool flipVerticalRange = false;
    bool flipHorizontalRange = false;
    bool slantRangeCorrected = false;
    std::int32_t lineWidthIndex = 3;
    bool displayTimeUtc = false;
    bool displayScanData = true;
    std::int32_t originMm = 0;
    std::int32_t rangeMm = 100000;
    bool displayAltitudeLine = true;
    bool altitudeLineAsPoints = true;
    std::int32_t traceWidthPixels = 0;
    bool screenLock = true;
    std::int32_t binCount = 400;
    std::int32_t binResolution = 1;
    bool displayInclination = true;

    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

} // namespace devset
