#pragma once
// The sensor readings that the sensor processors hand back and the back end
// publishes as they are (data messages): byte-exact, little-endian blocks
// that the GUI families, the recorders and the replay copy whole.

#include <cstddef>
#include <cstdint>

namespace VQF {

// One heading/attitude sample of a compass or AHRS: 112 bytes.
struct CompassDataRecord {
    double heading;                 // degrees
    double roll;
    double pitch;
    double attitudeQuaternion[4];   // q0 (scalar), q1, q2, q3
    uint8_t carried56[8];
    double headingOffset;           // degrees, added to the heading for display
    uint8_t carried72[12];
    uint32_t statusFlags;           // CompassStatus bits
    char sourceName[24];            // NUL-terminated; empty: the source kind's default label
};
static_assert(sizeof(CompassDataRecord) == 112, "compass record size");
static_assert(offsetof(CompassDataRecord, attitudeQuaternion) == 24 && offsetof(CompassDataRecord, headingOffset) == 64 &&
                  offsetof(CompassDataRecord, statusFlags) == 84 && offsetof(CompassDataRecord, sourceName) == 88,
              "compass record layout");

enum CompassStatus : uint32_t {
    CompassHeadingPresent = 1u << 0,
    CompassPitchPresent = 1u << 1,
    CompassRollPresent = 1u << 2,
};

// One reading of a pressure/depth sensor: 96 bytes.
constexpr uint8_t DepthRecordTag = 227;
struct DepthDataRecord {
    uint8_t tag;                    // DepthRecordTag
    uint8_t unused1[15];
    double depthM;
    uint8_t unused24[40];
    uint8_t valid;                  // nonzero: the reading is valid
    uint8_t unused65[4];
    char name[27];                  // NUL-terminated; empty when none is configured
};
static_assert(sizeof(DepthDataRecord) == 96, "depth record size");
static_assert(offsetof(DepthDataRecord, depthM) == 16 && offsetof(DepthDataRecord, valid) == 64 &&
                  offsetof(DepthDataRecord, name) == 69,
              "depth record layout");

// One altimeter reading: 72 bytes.
struct AltimeterDataRecord {
    double altitudeM;
    uint8_t carried8[8];
    uint8_t valid;                  // 0: the views ignore the record
    uint8_t unused17[7];
    double rangeM;                  // slant range
    uint8_t time[8];                // time of the reading; left zero by a sensor that sends none
    char channel;                   // 'A' / 'B' on a two-channel unit, else 0
    uint8_t unused41[15];
    char sourceName[16];            // compared on at most 16 characters
};
static_assert(sizeof(AltimeterDataRecord) == 72, "altimeter record size");
static_assert(offsetof(AltimeterDataRecord, valid) == 16 && offsetof(AltimeterDataRecord, rangeM) == 24 &&
                  offsetof(AltimeterDataRecord, time) == 32 && offsetof(AltimeterDataRecord, channel) == 40 &&
                  offsetof(AltimeterDataRecord, sourceName) == 56,
              "altimeter record layout");

} // namespace VQF
