#pragma once
// The records a vehicle works with: the 192-byte vehicle-data record of a
// vehicle's data port (also built from other sensors' readings), the
// configuration block its node hands to the back end, and the few fields of
// an imaging sonar's ping that place the sonar's field of view.

#include <QMetaType>

#include <cstddef>
#include <cstdint>
#include <string>

namespace VQF {

#pragma pack(push, 1)
struct VLBVControlsRecord {
    enum Presence : std::uint8_t {
        HeadingPresent = 0x01,
        AttitudePresent = 0x02,   // pitch and roll
        DepthPresent = 0x04,      // depth and altitude
        LightsPresent = 0x08,
        TemperaturesPresent = 0x10,
        CameraTiltPresent = 0x20,
        ThrustersPresent = 0x40,
    };

    double depth = 0.0;      // metres, positive down
    double heading = 0.0;    // degrees
    double pitch = 0.0;
    double roll = 0.0;
    double altitude = 0.0;   // metres above the seabed
    std::int32_t lightLevels[8] = {};   // 0 to 99
    double internalTemperature = 0.0;   // degrees Celsius
    double externalTemperature = 0.0;
    std::int32_t cameraTilt = 0;        // degrees
    std::uint8_t padding92[4] = {};
    double thrusters[6] = {};
    std::int32_t thrusterFaults[6] = {};   // non-zero: the thruster reports a fault
    std::uint8_t reserved168[20] = {};
    std::uint8_t presence = 0;
    std::uint8_t padding189[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(VLBVControlsRecord) == 192, "vehicle-data record size");
static_assert(offsetof(VLBVControlsRecord, heading) == 8 && offsetof(VLBVControlsRecord, altitude) == 32 &&
                  offsetof(VLBVControlsRecord, lightLevels) == 40 &&
                  offsetof(VLBVControlsRecord, internalTemperature) == 72 &&
                  offsetof(VLBVControlsRecord, cameraTilt) == 88 && offsetof(VLBVControlsRecord, thrusters) == 96 &&
                  offsetof(VLBVControlsRecord, thrusterFaults) == 144 &&
                  offsetof(VLBVControlsRecord, presence) == 188,
              "vehicle-data record layout");

} // namespace VQF

namespace Processor {

// Handed to the vehicle's back-end processing as plain bytes: the source
// names sit in fixed NUL-terminated slots, so a copy of the block is whole.
struct VLBVConfig {
    static constexpr std::size_t kNameBytes = 64;

    bool flags[11] = {true, true, true, true, true, true, true, true, true, true, true};
    char headingSource[kNameBytes] = {};
    char pitchRollSource[kNameBytes] = {};
    char depthSource[kNameBytes] = {};
    char altitudeSource[kNameBytes] = {};
    char lumoraSource[kNameBytes] = {};
    char gpsSource[kNameBytes] = {};
    std::int32_t modemSource = 1;
};

// Copies text into a name slot, cut to fit and always terminated.
void setConfigName(char (&slot)[VLBVConfig::kNameBytes], const std::string& text);

} // namespace Processor

namespace gui {

// What the vehicle reads of an imaging sonar's ping: enough to place the
// field of view, nothing of the pixels.
struct VehicleSonarFields {
    std::uint16_t nodeId = 0;
    double speedOfSound = 0.0;     // m/s
    double sampleRate = 0.0;       // samples per second
    std::uint32_t rangeLines = 0;
    double aperture = 0.0;         // degrees
    bool hasBearings = false;
    double firstBearing = 0.0;     // radians
    double lastBearing = 0.0;
    std::uint32_t sonarTypeCode = 0;
    std::uint16_t modeWord = 0;
};

// What the vehicle reads of an imaging sonar's status.
struct VehicleSonarStatus {
    std::uint16_t nodeId = 0;
    double pressureReading = 0.0;   // counts; 65535: no reading
    std::uint8_t sensorFlags = 0;   // bit 1: a pressure sensor is fitted
};

// A navigation unit's fix as the vehicle takes it.
struct VehicleNavFix {
    std::uint16_t unitId = 0;
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
};

} // namespace gui

Q_DECLARE_METATYPE(VQF::VLBVControlsRecord)
Q_DECLARE_METATYPE(Processor::VLBVConfig)
Q_DECLARE_METATYPE(gui::VehicleSonarFields)
Q_DECLARE_METATYPE(gui::VehicleSonarStatus)
Q_DECLARE_METATYPE(gui::VehicleNavFix)
