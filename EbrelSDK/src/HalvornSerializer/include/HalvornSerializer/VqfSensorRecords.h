#pragma once
// The sensor data records that sensor-data messages carry (record kinds 1
// GPS, 2 compass, 9 altimeter) and that log sets store raw. Byte-exact: the
// offsets are those of the stored records.

#include <cstddef>
#include <cstdint>

namespace VQF {

struct GpsDataRecord {
    enum Flags : uint8_t {
        LatitudeValid = 0x01,
        LongitudeValid = 0x02,
        CourseValid = 0x04,
        SpeedValid = 0x08,
        HeadingValid = 0x10,
        TimeValid = 0x20,
        GridPositionValid = 0x40,
    };

    double latitudeDeg = 0.0;
    double longitudeDeg = 0.0;
    double heightM = 0.0;
    double easting = 0.0;
    double northing = 0.0;
    double gridHeight = 0.0;
    double courseDeg = 0.0;      // over ground
    double speedKnots = 0.0;     // over ground
    double headingDeg = 0.0;
    uint8_t satellites[228] = {};   // satellites used and in view, HDOP, fix type: carried unchanged
    uint8_t padding1[4] = {};
    int64_t fixTime = 0;         // seconds since 1970
    uint8_t flags = 0;
    char sourceName[16] = {};    // empty: the default GPS
    char gridLetter = 'E';
    uint8_t padding2[6] = {};
};
static_assert(sizeof(GpsDataRecord) == 336 && offsetof(GpsDataRecord, headingDeg) == 64 &&
                  offsetof(GpsDataRecord, fixTime) == 304 && offsetof(GpsDataRecord, flags) == 312 &&
                  offsetof(GpsDataRecord, sourceName) == 313 && offsetof(GpsDataRecord, gridLetter) == 329,
              "GPS record layout");

struct CompassDataRecord {
    enum Flags : uint32_t {
        HeadingValid = 0x1,
        PitchValid = 0x2,
        RollValid = 0x4,
        ThirdAttitudeValid = 0x8,
        AttitudeValid = PitchValid | RollValid | ThirdAttitudeValid,
    };

    double headingDeg = 0.0;
    double rollDeg = 0.0;
    double pitchDeg = 0.0;
    double thirdAttitude = 0.0;
    uint8_t carried[40] = {};
    double headingOffsetDeg = 0.0;
    uint8_t offsetApplied = 0;
    uint8_t padding1[3] = {};
    uint32_t flags = 0;
    char sourceName[16] = {};
    uint8_t padding2[8] = {};
};
static_assert(sizeof(CompassDataRecord) == 112 && offsetof(CompassDataRecord, headingOffsetDeg) == 72 &&
                  offsetof(CompassDataRecord, flags) == 84 && offsetof(CompassDataRecord, sourceName) == 88,
              "compass record layout");

struct AltimeterDataRecord {
    double altitudeM = 0.0;
    uint64_t carried = 0;          // passed on unchanged
    uint8_t valid = 0;             // 0: no altitude in this reading
    uint8_t padding[7] = {};
    double slantAltitudeM = 0.0;   // corrected for the slant of the beam
    uint32_t timeOfDayMs = 0;
    uint8_t reserved[72 - 36] = {};
};
static_assert(sizeof(AltimeterDataRecord) == 72 && offsetof(AltimeterDataRecord, valid) == 16 &&
                  offsetof(AltimeterDataRecord, slantAltitudeM) == 24,
              "altimeter record layout");

} // namespace VQF
