#pragma once
// What every V4 head keeps alike, the scanning sonar's and the sub-bottom
// profiler's: the connection, the head parameter block, the processing
// sources, the GPS offsets and the name. Each family's record adds its own
// fields and writes all of them under its own keys.

#include "devicesettings/HeadParameters.h"

#include "application/geodesy/ChartTypes.h"

#include <cstdint>
#include <string>

namespace devset {

struct V4HeadSettings {
    std::uint32_t connectionType = 1;   // the meaning of each value is the family's
    std::string port;
    std::int32_t baudRate = 115200;
    bool screenLock = true;
    std::int32_t resolution = 2;
    app::CLatLong fixedPosition;
    ParamsBInfo head;
    std::string gpsSource = "None";
    std::string sosSource = "Environmental";
    std::uint32_t modemSource = 0;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float zOffset = 0.0f;
    std::string name;
};

} // namespace devset
