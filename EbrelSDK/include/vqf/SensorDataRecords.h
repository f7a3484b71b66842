#pragma once
// The sensor data records that the processing library builds, sensor-data
// messages carry (record kinds 1 GPS, 2 compass, 9 altimeter, 10 depth, 18 second-generation altimeter,
// 0x11 raw AHRS sample), the recorders store and the replay sends back.
// Byte-exact and little-endian: one definition for every writer and reader,
// each copied whole as a plain block.

#include <cstddef>
#include <cstdint>

namespace VQF {

// One GPS fix: 336 bytes. The satellite block holds bytes 72-299; its HDOP
// sits at its natural alignment, byte 272.
constexpr int GpsSatelliteSlots = 12;
struct GpsDataRecord {
    enum Flags : uint8_t {
        LatitudeValid = 0x01,
        LongitudeValid = 0x02,
        CourseValid = 0x04,
        SpeedValid = 0x08,
        HeadingValid = 0x10,
        TimeValid = 0x20,
        GridPositionValid = 0x40,
        PositionValid = LatitudeValid | LongitudeValid,
    };
    enum FixType : int32_t { NoFix = 1, Fix2D = 2, Fix3D = 3 };

    double latitudeDeg = 0.0;
    double longitudeDeg = 0.0;
    double heightM = 0.0;
    double easting = 0.0;
    double northing = 0.0;
    double gridHeight = 0.0;
    double courseDeg = 0.0;      // over ground, true
    double speedKnots = 0.0;     // over ground
    double headingDeg = 0.0;
    int32_t satellitesUsed = 0;
    // The satellites in view, one slot each; id 0: an empty slot.
    int32_t satelliteId[GpsSatelliteSlots] = {};
    int32_t satelliteElevationDeg[GpsSatelliteSlots] = {};
    int32_t satelliteAzimuthDeg[GpsSatelliteSlots] = {};
    int32_t satelliteSnr[GpsSatelliteSlots] = {};   // dB-Hz
    uint8_t satellitePadding[4] = {};
    double hdop = 0.0;
    int32_t fixType = 0;         // FixType; 0 before any receiver said
    uint8_t satelliteBlockEnd[16] = {};
    uint8_t padding1[4] = {};
    int64_t fixTime = 0;         // seconds since 1970
    uint8_t flags = 0;
    char sourceName[16] = {};    // empty: the default GPS
    char gridLetter = 'E';
    uint8_t padding2[6] = {};
};
static_assert(sizeof(GpsDataRecord) == 336, "GPS record size");
static_assert(offsetof(GpsDataRecord, headingDeg) == 64 && offsetof(GpsDataRecord, satellitesUsed) == 72 &&
                  offsetof(GpsDataRecord, satelliteId) == 76 && offsetof(GpsDataRecord, satelliteSnr) == 220 &&
                  offsetof(GpsDataRecord, hdop) == 272 && offsetof(GpsDataRecord, fixType) == 280 &&
                  offsetof(GpsDataRecord, fixTime) == 304 && offsetof(GpsDataRecord, flags) == 312 &&
                  offsetof(GpsDataRecord, sourceName) == 313 && offsetof(GpsDataRecord, gridLetter) == 329,
              "GPS record layout");

// One heading/attitude sample of a compass or AHRS, or one notification from
// it: 112 bytes.
struct CompassDataRecord {
    enum Status : uint32_t {
        HeadingValid = 0x1,
        PitchValid = 0x2,
        RollValid = 0x4,
        // What a replayed attitude sample carries: the attitude bits 1-3.
        AttitudeValid = 0xE,
        CalibrationAngles = 0x80,
    };

    double heading = 0.0;               // degrees
    double roll = 0.0;
    double pitch = 0.0;
    double attitudeQuaternion[4] = {};  // q0 (scalar), q1, q2, q3: with calibration angles
    uint8_t carried56[8] = {};
    double headingOffset = 0.0;         // degrees, added to the heading for display
    uint8_t carried72[8] = {};
    uint8_t offsetApplied = 0;          // nonzero: the heading already includes the offset
    uint8_t carried81[3] = {};
    uint32_t statusFlags = 0;           // Status bits; 0: data received but not valid
    char sourceName[24] = {};           // NUL-terminated; empty: the source kind's default label
};
static_assert(sizeof(CompassDataRecord) == 112, "compass record size");
static_assert(offsetof(CompassDataRecord, roll) == 8 && offsetof(CompassDataRecord, pitch) == 16 &&
                  offsetof(CompassDataRecord, attitudeQuaternion) == 24 &&
                  offsetof(CompassDataRecord, headingOffset) == 64 && offsetof(CompassDataRecord, offsetApplied) == 80 &&
                  offsetof(CompassDataRecord, statusFlags) == 84 && offsetof(CompassDataRecord, sourceName) == 88,
              "compass record layout");

// One raw sample of an AHRS: 64 bytes.
struct AHRSRawDataRecord {
    uint8_t carried0[12] = {};
    float grvX = 0.0f;                  // gravity, m/s²
    float grvY = 0.0f;
    float grvZ = 0.0f;
    float magX = 0.0f;                  // magnetic field
    float magY = 0.0f;
    float magZ = 0.0f;
    uint8_t carried36[4] = {};
    double headingZeroOffset = 0.0;     // nonzero: a heading reset is in force
    double inclinationZeroOffsetA = 0.0;
    double inclinationZeroOffsetB = 0.0;
};
static_assert(sizeof(AHRSRawDataRecord) == 64, "raw AHRS record size");
static_assert(offsetof(AHRSRawDataRecord, grvX) == 12 && offsetof(AHRSRawDataRecord, magZ) == 32 &&
                  offsetof(AHRSRawDataRecord, headingZeroOffset) == 40 &&
                  offsetof(AHRSRawDataRecord, inclinationZeroOffsetB) == 56,
              "raw AHRS record layout");

// One altimeter reading: 72 bytes.
struct AltimeterDataRecord {
    double altitudeM = 0.0;
    uint64_t carried = 0;               // passed on unchanged
    uint8_t valid = 0;                  // 0: the views ignore the record
    uint8_t unused17[7] = {};
    double rangeM = 0.0;                // slant-range-corrected altitude
    uint32_t timeOfDayMs = 0;           // milliseconds since midnight; 0 from a sensor that sends none
    uint32_t carried36 = 0;
    char channel = 0;                   // 'A' / 'B' on a two-channel unit, else 0
    uint8_t carried41[15] = {};
    char sourceName[16] = {};           // compared on at most 16 characters
};
static_assert(sizeof(AltimeterDataRecord) == 72, "altimeter record size");
static_assert(offsetof(AltimeterDataRecord, valid) == 16 && offsetof(AltimeterDataRecord, rangeM) == 24 &&
                  offsetof(AltimeterDataRecord, timeOfDayMs) == 32 && offsetof(AltimeterDataRecord, channel) == 40 &&
                  offsetof(AltimeterDataRecord, sourceName) == 56,
              "altimeter record layout");

// One reading of a second-generation altimeter (record kind 18): the
// first-generation reading, the unit's inclination, and the scan behind the
// reading (one intensity byte per bin over the window from startMm to endMm).
// The record owns its scan bytes, at most AltimeterScanCapacity of them; a
// scanLength above that (from outside) is never trusted: scanBytes() cuts it.
// An in-process block, copied whole; its field order is the contract.
constexpr uint32_t AltimeterScanCapacity = 1024;
struct AltimeterDataRecordMk2 {
    AltimeterDataRecord reading;
    double inclinationDeg = 0.0;
    uint32_t scanLength = 0;            // bytes of scan data
    uint32_t startMm = 0;               // start of the scan window
    uint32_t endMm = 100000;            // end of the scan window
    uint32_t reserved = 0;
    uint8_t scan[AltimeterScanCapacity] = {};

    uint32_t scanBytes() const { return scanLength < AltimeterScanCapacity ? scanLength : AltimeterScanCapacity; }
};
static_assert(offsetof(AltimeterDataRecordMk2, inclinationDeg) == sizeof(AltimeterDataRecord) &&
                  offsetof(AltimeterDataRecordMk2, scanLength) == 80 && offsetof(AltimeterDataRecordMk2, endMm) == 88 &&
                  offsetof(AltimeterDataRecordMk2, scan) == 96,
              "second-generation altimeter record layout");

// One reading of a pressure/depth sensor: 96 bytes.
constexpr uint8_t DepthRecordTag = 227;
struct DepthDataRecord {
    uint8_t tag = 0;                    // DepthRecordTag
    uint8_t unused1[15] = {};
    double depthM = 0.0;
    uint8_t unused24[40] = {};
    uint8_t valid = 0;                  // nonzero: the reading is valid
    uint8_t unused65[4] = {};
    char name[27] = {};                 // NUL-terminated; empty when none is configured
};
static_assert(sizeof(DepthDataRecord) == 96, "depth record size");
static_assert(offsetof(DepthDataRecord, depthM) == 16 && offsetof(DepthDataRecord, valid) == 64 &&
                  offsetof(DepthDataRecord, name) == 69,
              "depth record layout");

} // namespace VQF
