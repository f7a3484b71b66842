#pragma once
// The processing configurations that a sensor's GUI model hands, through its
// back-end device (property 3), to the sensor processor as one block. Each
// processor knows its block by its size; the name is the 24-byte text slot
// of the block, NUL-terminated.

#include <cstddef>
#include <cstdint>

namespace Processor {

// Which output format of a depth sensor is decoded.
enum EDepthMsg : int32_t {
    DepthMsgNone = 0,
    DepthMsgDq = 1,
    DepthMsgDbs = 2,
    DepthMsgYsi = 3,
    DepthMsgAuto = 4,
};

struct DepthConfig {
    uint8_t reserved;
    uint8_t padding1[3];
    int32_t messageSelection;       // EDepthMsg
    double atmosphericPressureMbar;
    double localGravity;            // m/s²
    double density;                 // g/cm³
    bool verifyChecksum;
    uint8_t padding33[3];
    char name[24];
    uint8_t padding60[4];
};
static_assert(sizeof(DepthConfig) == 64, "depth configuration size");
static_assert(offsetof(DepthConfig, messageSelection) == 4 && offsetof(DepthConfig, verifyChecksum) == 32 &&
                  offsetof(DepthConfig, name) == 36,
              "depth configuration layout");

// Which heading sentence a compass processor decodes (position in the GUI's list).
enum EHeadingMsgType : int32_t {
    HeadingMsgNone = 0,
    HeadingMsgTcm2 = 1,
    HeadingMsgDigiLog = 2,
    HeadingMsgNmeaHdg = 3,
    HeadingMsgNmeaHdt = 4,
    HeadingMsgNmeaHdm = 5,
    HeadingMsgPsxn = 6,
    HeadingMsgPsmcd = 7,
    HeadingMsgPosii = 8,
    HeadingMsgHcc = 9,
    HeadingMsgTogs = 10,
    HeadingMsgMtData2 = 11,
    HeadingMsgNmeaRnd = 12,
    HeadingMsgNmeaDid = 13,
    HeadingMsgAuto = 14,
};

struct CompassConfig {
    uint8_t reserved;
    bool headingIsTrue;             // else the variation turns magnetic into true heading
    uint8_t padding2[6];
    double variation;               // degrees, east positive
    int32_t headingMsgType;         // EHeadingMsgType
    int32_t attitudeMsgType;
    bool verifyChecksum;
    bool magneticCalibrationMode;
    bool calibrationInProgress;
    bool resetOrientation;
    bool resetHeading;
    uint8_t padding29[3];
    float reservedFloats[3];
    char name[24];
    uint8_t padding68[4];
};
static_assert(sizeof(CompassConfig) == 72, "compass configuration size");
static_assert(offsetof(CompassConfig, variation) == 8 && offsetof(CompassConfig, headingMsgType) == 16 &&
                  offsetof(CompassConfig, verifyChecksum) == 24 && offsetof(CompassConfig, resetHeading) == 28 &&
                  offsetof(CompassConfig, name) == 44,
              "compass configuration layout");

} // namespace Processor
