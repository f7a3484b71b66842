#pragma once
// What a sub-bottom profiler keeps in the project: its connection, position
// reference, the head parameter block it shares with the mechanical sonar,
// reference sources, offsets and the trace display options. It is written under
// the mechanical sonar's node name; each reads only its own keys.

#include "devicesettings/V4HeadSettings.h"

#include "application/geodesy/ChartTypes.h"

#include <QColor>

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>

namespace devset {

struct DeviceSubBottomProfilerSettings : V4HeadSettings {
    static constexpr const char* kNodeName = "device_mechanical_sonar_settings";

    enum EPositionReference : std::int32_t { eGps = 0, eFixed = 1 };

    DeviceSubBottomProfilerSettings();

    // connectionType (from V4HeadSettings): 1 the serial port, 2 the hub's ArcNet; other values are only kept.
    EPositionReference positionReference = eGps;
    bool viewWiggle = true;
    bool useVerticalTimeScale = true;
    bool flipTimeRange = false;
    bool utc = false;
    std::int32_t timeRangeIndex = 1;
    std::int32_t verticalOrigin = 0;
    QColor wiggleLineColour{Qt::yellow};
    std::int32_t wiggleLineWidth = 1;
    bool displayBothFrequencies = true;

    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

} // namespace devset
