#pragma once
// What the bathymetric processor takes and keeps: its processing
// configuration, the barometer input's configuration, the sound-velocity
// profile table, the codes of its requests and the sensor's data replies it
// decodes. Byte-exact, little-endian, packed.

#include <cstddef>
#include <cstdint>

namespace Processor {

#pragma pack(push, 1)
// 72 bytes. Offsets are signed millimetres. The latitude is in whole degrees
// and the atmospheric pressure in whole millibars.
struct BathyConfig {
    uint32_t dqSerialNumber = 0;
    uint32_t fixed4 = 40000;
    uint32_t fixed8 = 10000;
    uint32_t ctSerialNumber = 0;
    uint32_t fixed16 = 0;
    int16_t latitudeDeg = 0;
    int16_t notSet22 = 0;
    int16_t surveyUpdateRate = 0;
    float density = 1.014f;
    uint32_t atmosphericPressureMbar = 1010;
    int32_t altimeterVerticalOffsetMm = 0;
    int16_t depthVerticalOffsetMm = 0;
    int16_t depthZeroOffsetMm = 0;
    uint8_t useAutoVos = 1;
    uint8_t useAutoDensity = 1;
    uint8_t useAutoBaro = 0;
    uint8_t applyUnescoDepth = 0;
    uint8_t padding46[2] = {};
    double manualVos = 1475.0;
    double localGravity = 9.8042;
    uint8_t doV7Calcs = 1;
    uint8_t applySurfaceTime = 1;
    uint8_t padding66[6] = {};
};

// 8 bytes.
struct BarometerConfig {
    uint8_t enabled = 0;
    uint8_t padding[3] = {};
    uint32_t format = 0;   // 0 Vaisala, 1 DB2, 2 DQ
};
#pragma pack(pop)

static_assert(sizeof(BathyConfig) == 72, "bathymetric configuration size");
static_assert(offsetof(BathyConfig, ctSerialNumber) == 12 && offsetof(BathyConfig, latitudeDeg) == 20 &&
                  offsetof(BathyConfig, surveyUpdateRate) == 24 && offsetof(BathyConfig, density) == 26 &&
                  offsetof(BathyConfig, atmosphericPressureMbar) == 30 &&
                  offsetof(BathyConfig, altimeterVerticalOffsetMm) == 34 &&
                  offsetof(BathyConfig, depthVerticalOffsetMm) == 38 && offsetof(BathyConfig, depthZeroOffsetMm) == 40 &&
                  offsetof(BathyConfig, useAutoVos) == 42 && offsetof(BathyConfig, applyUnescoDepth) == 45 &&
                  offsetof(BathyConfig, manualVos) == 48 && offsetof(BathyConfig, localGravity) == 56 &&
                  offsetof(BathyConfig, doV7Calcs) == 64 && offsetof(BathyConfig, applySurfaceTime) == 65,
              "bathymetric configuration layout");
static_assert(sizeof(BarometerConfig) == 8 && offsetof(BarometerConfig, format) == 4, "barometer configuration layout");

} // namespace Processor

// The sound-velocity profile: 8 columns of 6400 doubles, column-major, and a
// trailing flag byte. Row r is the pressure index r in whole psi.
#pragma pack(push, 1)
struct BathyProfile {
    static constexpr int kRows = 6400;
    static constexpr int kColumns = 8;
    enum Column : int {
        LocalDensity = 0,
        MeanDensity = 1,
        PressurePsi = 2,
        Temperature = 3,
        Salinity = 4,
        LocalSos = 5,
        MeanSos = 6,
        Depth = 7,
    };
    double values[kColumns * kRows] = {};
    uint8_t flag = 0;

    double& at(int column, int row) { return values[column * kRows + row]; }
    double at(int column, int row) const { return values[column * kRows + row]; }
    // The leading rows whose local density is not exactly 0.
    int rowsInUse() const
    {
        int rows = 0;
        while (rows < kRows && at(LocalDensity, rows) != 0.0)
            ++rows;
        return rows;
    }
};
#pragma pack(pop)
static_assert(sizeof(BathyProfile) == 409601, "profile table size");

namespace echowright {

// Requests of the bathymetric processor (the code of the request record).
// The profile load carries no length: its pointer is a whole BathyProfile.
enum BathyRequest : uint8_t {
    BathyRequestUserBlock = 4,      // sent on to the sensor
    BathyRequestReboot = 6,         // sent on to the sensor
    BathyRequestRouting = 9,        // the 296-byte data output routing
    BathyRequestConfig = 15,        // Processor::BathyConfig
    BathyRequestNodeChange = 24,    // uint16 new node, then the firmware file name; sent on to the sensor
    BathyRequestClearProfile = 34,
    BathyRequestLoadProfile = 35,
    BathyRequestQueryProfile = 36,
    BathyRequestBarometer = 37,     // Processor::BarometerConfig
};

// The data output routing of request 9, as the GUI's node sends it (296
// bytes): uint16 size (296), 2 spare bytes, four 72-byte entries, uint32
// entry index. Of an entry the processor reads the enabled flag, the mode
// and the format; the port is the back end's concern.
struct BathyOutputEntry {
    uint32_t enabled;
    uint32_t mode;             // BathyOutputMode
    uint32_t format;           // BathyOutputFormat
    uint8_t rest[60];
};
struct BathyOutputRouting {
    uint16_t size;
    uint16_t spare;
    BathyOutputEntry entries[4];
    uint32_t entryIndex;
};
static_assert(sizeof(BathyOutputEntry) == 72 && offsetof(BathyOutputEntry, format) == 8, "routing entry layout");
static_assert(sizeof(BathyOutputRouting) == 296 && offsetof(BathyOutputRouting, entries) == 4,
              "data output routing layout");

enum BathyOutputMode : uint32_t { OutputAscii = 0, OutputHex = 1, OutputBinary = 2, OutputCsv = 3 };
enum BathyOutputFormat : uint32_t {
    OutputCorvaleProc = 0,
    OutputCorvaleRaw = 1,
    OutputDuskfinShort = 2,
    OutputDuskfinLong = 3,
    OutputUk90Std = 4,
    OutputUk90Alt = 5,
    OutputMb1000Hb200 = 6,
    OutputAlt1 = 7,
    OutputAlt2 = 8,
};
constexpr uint32_t kBathyOutputFormats = 9;
constexpr uint32_t kBathyOutputModes = 4;

// The sensor's data reply (V4 message type 32) after the 8-byte packet
// prefix: byte 10 tells the generations apart (7: 78 bytes, 26: 75 bytes).
// Both carry, little-endian: uint16 sequence at 8, the mark at 10, flags at 11
// (bit 0 CT cell present, bit 1 altitude present), uint32 time of day in ms
// at 12, float64 absolute pressure in millibars at 16, float64 temperature
// in degrees Celsius at 24, float64 conductivity in mS/cm at 32, float64
// altitude in metres at 40.
constexpr uint8_t kBathyVersionReplyType = 1;
constexpr uint8_t kBathyDataReplyType = 32;
constexpr uint8_t kBathyV3Mark = 7;
constexpr uint8_t kBathyV7Mark = 26;
constexpr size_t kBathyV3ReplySize = 78;
constexpr size_t kBathyV7ReplySize = 75;
constexpr size_t kBathyReplySequence = 8;
constexpr size_t kBathyReplyMark = 10;
constexpr size_t kBathyReplyFlags = 11;
constexpr size_t kBathyReplyTime = 12;
constexpr size_t kBathyReplyPressure = 16;
constexpr size_t kBathyReplyTemperature = 24;
constexpr size_t kBathyReplyConductivity = 32;
constexpr size_t kBathyReplyAltitude = 40;
constexpr uint8_t kBathyReplyHasCt = 0x01;
constexpr uint8_t kBathyReplyHasAltitude = 0x02;

} // namespace echowright
