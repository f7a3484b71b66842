/*
 * Lays out the settings of depth sensors, GPS receivers, compasses and altimeters as plain structs
 * that sender and processor can exchange as raw bytes. Message choices are declared as enums but
 * stored in int32_t fields, so a number outside the enum can arrive and the compiler will not
 * object. Compile-time checks pin the sizes and the main offsets. The altimeter settings nest: two
 * channel blocks sit inside the second-generation block, which sits inside the altimeter block.
 * The depth, GPS and compass structs have no default values, so a sender must zero or fill them;
 * the altimeter structs start from defaults.
 */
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

// The padding is spelled out so that the doubles fall on multiples of 8 and the layout has no
// hidden gaps: 4 + 4 bytes, three doubles to byte 32, the flag and its padding to 36, the name to
// 60, then 4 bytes to reach 64.
struct DepthConfig {
    uint8_t reserved;
    uint8_t padding1[3];
    int32_t messageSelection;       // EDepthMsg
    double atmosphericPressureMbar;
    double localGravity;            // m/s²
    double density;                 // g/cm³
    bool verifyChecksum;
    uint8_t padding33[3];
    // Holds at most 23 bytes of text, as the last one is needed for the NUL; the slots in the
    // other blocks have the same limit.
    char name[24];
    uint8_t padding60[4];
};
// The size doubles as the block's identity, so a new field must take its room from the padding or
// the receiving side has to change with it.
static_assert(sizeof(DepthConfig) == 64, "depth configuration size");
static_assert(offsetof(DepthConfig, messageSelection) == 4 && offsetof(DepthConfig, verifyChecksum) == 32 &&
                  offsetof(DepthConfig, name) == 36,
              "depth configuration layout");

// Which sentence gives each part of a GPS fix (the GUI's lists).
enum EGpsPosMsg : int32_t {
    GpsPosNone = 0, GpsPosGll = 1, GpsPosRmc = 2, GpsPosGga = 3, GpsPosRattm = 4, GpsPosPsimssb = 5,
    GpsPosTp2ec = 6, GpsPosHpr300p = 7, GpsPosAuto = 8,
};
// In these lists the automatic choice is the last value, so a new sentence put before it would
// renumber Auto and change the meaning of numbers already stored or sent.
enum EGpsCogSogMsg : int32_t { GpsCogSogNone = 0, GpsCogSogRmc = 1, GpsCogSogVtg = 2, GpsCogSogAuto = 3 };
enum EGpsHdgMsg : int32_t { GpsHdgNone = 0, GpsHdgHdt = 1, GpsHdgHdg = 2, GpsHdgAuto = 3 };
enum EGpsSatMsg : int32_t { GpsSatNone = 0, GpsSatGsaGsv = 1, GpsSatAuto = 2 };
enum EGpsTimeMsg : int32_t {
    GpsTimeNone = 0, GpsTimeGll = 1, GpsTimeRmc = 2, GpsTimeGga = 3, GpsTimeZda = 4, GpsTimeAuto = 5,
};
// The ellipsoid index of the WGS 84 ellipsoid.
constexpr int32_t EllipsoidWgs84 = 9;

// The configuration of a GPS receiver's NMEA processor (72 bytes).
struct GpsConfig {
    uint8_t reserved;
    bool isOsgb;                    // grid positions in the Ordnance Survey grid, else UTM
    uint8_t padding2[2];
    // The position, course, heading, satellite and time sources are chosen separately, so one fix
    // can combine several sentences, for example position from GGA (3) with course and speed from
    // VTG (2).
    int32_t posMsg;                 // EGpsPosMsg
    int32_t cogSogMsg;              // EGpsCogSogMsg
    int32_t hdgMsg;                 // EGpsHdgMsg
    int32_t satMsg;                 // EGpsSatMsg
    int32_t timeMsg;                // EGpsTimeMsg
    int32_t ellipsoid;              // index in the ellipsoid table
    int32_t unused28[3];
    bool verifyChecksum;
    uint8_t padding41[3];
    char name[24];
    int32_t gpsType;                // 0 vessel, 1 sub, 2 beacon
};
static_assert(sizeof(GpsConfig) == 72, "GPS configuration size");
// Moving a field without changing the total would pass the size check, so the offsets are checked
// too: 28 + 12 unused bytes put the checksum flag at 40, and the name at 44 ends at 68, where
// gpsType starts.
static_assert(offsetof(GpsConfig, isOsgb) == 1 && offsetof(GpsConfig, posMsg) == 4 &&
                  offsetof(GpsConfig, timeMsg) == 20 && offsetof(GpsConfig, ellipsoid) == 24 &&
                  offsetof(GpsConfig, verifyChecksum) == 40 && offsetof(GpsConfig, name) == 44 &&
                  offsetof(GpsConfig, gpsType) == 68,
              "GPS configuration layout");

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

// The six padding bytes after the two leading flags bring variation to offset 8, the alignment a
// double needs; the four at the end round 68 up to 72, a multiple of 8.
struct CompassConfig {
    uint8_t reserved;
    bool headingIsTrue;             // else the variation turns magnetic into true heading
    uint8_t padding2[6];
    // Applies when headingIsTrue is false: with 3.5 degrees east, a magnetic heading of 100
    // becomes 103.5 true.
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

// Transmit and receive settings of one acoustic channel of the second-generation altimeter.
struct AltimeterChannelConfig {
    int32_t startFreq = 100;
    int32_t endFreq = 100;
    int32_t pulseLength = 10;
    int32_t dutyCycle = 1;
    int32_t filterStartFreq = 100;
    int32_t filterEndFreq = 100;
    int32_t filterLength = 1;
    int32_t filterAlphaShading = 0;
    int32_t rssiOffsetA = 0;
    int32_t rssiOffsetB = 0;
    int32_t rssiGainA = 0;
    int32_t rssiGainB = 0;
    int32_t threshold = 0;
    int32_t rxDetWidth = 1;
    int32_t rxDetOffset = 0;
    int32_t rxDetTimeout = 0;
    int32_t tvgSlope = 0;
    int32_t macBlocks = 1;
    int32_t agcMin = 0;
    int32_t agcMax = 0;
    int32_t agcSetpoint = 0;
    int32_t agcGain = 0;
    int32_t agcMinTxDuty = 1;
    bool agcEnabled = false;
    bool autoDutyCycle = false;
    bool autoTvg = false;
    uint8_t padding95 = 0;
};
static_assert(sizeof(AltimeterChannelConfig) == 96 && offsetof(AltimeterChannelConfig, agcEnabled) == 92,
              "altimeter channel layout");

// Mixes settings with what a unit reports about itself, such as versions, serial number and
// calibration, because a configuration report is decoded into the same struct. Keys that a report
// leaves out keep the value the struct already had, so the defaults here are visible in decoded
// reports.
struct AltimeterMK2Config {
    uint32_t activeChannel = 0;
    uint32_t phyMode = 0;
    uint32_t outputFormat = 3;
    uint32_t asciiNode = 8;
    bool rs485Termination = false;
    uint32_t uartBaud = 6;
    uint32_t uartParity = 0;
    uint32_t uartStopBits = 0;
    uint32_t ttlTriggerMode = 0;
    uint8_t flag36 = 0;
    bool scanDataEnabled = false;
    uint8_t padding38[2] = {};
    bool analogOutputEnabled = false;
    int32_t analogRangeScale = 0;
    uint32_t analogVoltageScale = 0;
    // Indexed from 0; the report key "c1.thr" sets channel[1].threshold. The two 96-byte blocks
    // run from offset 52 to 244.
    AltimeterChannelConfig channel[2];
    uint32_t interrogateInterval = 300;
    uint32_t startRange = 0;
    // In millimetres, so the default is 100 m. A reading that brings neither a scan nor its own
    // window is given this end as its window.
    uint32_t endRange = 100000;
    uint32_t lockoutPeriod = 300;
    bool fishFilter = false;
    bool optimiseForRange = false;
    uint32_t binCount = 400;
    uint32_t scanDataFormat = 0;
    bool maxNoEcho = false;
    bool peakDetect = false;
    uint8_t padding274[2] = {};
    bool inclinationEnabled = false;
    bool slantCorrection = true;
    uint8_t padding278[2] = {};
    // A longer text in a report is cut to 23 bytes or fewer, at a character boundary, to leave
    // room for the NUL.
    char infoText[24] = {};
    uint32_t firmwareVersion[3] = {0, 0, 0};
    uint32_t secondVersion[2] = {0, 0};
    char dspRevision[24] = "000";
    char soapRevision[24] = "000";
    char serialNumber[24] = {};
    bool isCalibrated = false;
    uint32_t calQuality[2] = {0, 0};
    uint32_t calValue[2] = {0, 0};
};
static_assert(sizeof(AltimeterMK2Config) == 416, "second-generation altimeter configuration size");
// Some gaps in this struct are left to the compiler, such as the three bytes after
// rs485Termination, so these offsets also guard the alignment that the named padding does not
// show.
static_assert(offsetof(AltimeterMK2Config, rs485Termination) == 16 && offsetof(AltimeterMK2Config, flag36) == 36 &&
                  offsetof(AltimeterMK2Config, analogOutputEnabled) == 40 &&
                  offsetof(AltimeterMK2Config, channel) == 52 &&
                  offsetof(AltimeterMK2Config, interrogateInterval) == 244 &&
                  offsetof(AltimeterMK2Config, fishFilter) == 260 && offsetof(AltimeterMK2Config, binCount) == 264 &&
                  offsetof(AltimeterMK2Config, maxNoEcho) == 272 &&
                  offsetof(AltimeterMK2Config, inclinationEnabled) == 276 &&
                  offsetof(AltimeterMK2Config, infoText) == 280 && offsetof(AltimeterMK2Config, firmwareVersion) == 304 &&
                  offsetof(AltimeterMK2Config, secondVersion) == 316 && offsetof(AltimeterMK2Config, dspRevision) == 324 &&
                  offsetof(AltimeterMK2Config, soapRevision) == 348 &&
                  offsetof(AltimeterMK2Config, serialNumber) == 372 &&
                  offsetof(AltimeterMK2Config, isCalibrated) == 396 && offsetof(AltimeterMK2Config, calQuality) == 400 &&
                  offsetof(AltimeterMK2Config, calValue) == 408,
              "second-generation altimeter configuration layout");

// The configuration of an altimeter, handed over in-process by pointer with
// the byte count 480 (command ConfigAltimeter).
struct AltimeterConfig {
    uint8_t spareFlag = 0;
    uint32_t mode = 0;              // 0 free running, 1 interrogate
    bool autoInterrogate = false;
    int32_t interrogateRate = 1000; // ms
    bool useManualVos = false;
    double manualVos = 1475.0;      // m/s
    uint32_t messageType = 4;
    bool verifyChecksum = false;
    // Starts at 40, right after the flag at 36 and three bytes of alignment, and its 416 bytes end
    // at 456, where the name begins.
    AltimeterMK2Config mk2;
    char name[24] = {};
};
static_assert(sizeof(AltimeterConfig) == 480, "altimeter configuration size");
static_assert(offsetof(AltimeterConfig, mode) == 4 && offsetof(AltimeterConfig, autoInterrogate) == 8 &&
                  offsetof(AltimeterConfig, interrogateRate) == 12 && offsetof(AltimeterConfig, useManualVos) == 16 &&
                  offsetof(AltimeterConfig, manualVos) == 24 && offsetof(AltimeterConfig, messageType) == 32 &&
                  offsetof(AltimeterConfig, verifyChecksum) == 36 && offsetof(AltimeterConfig, mk2) == 40 &&
                  offsetof(AltimeterConfig, name) == 456,
              "altimeter configuration layout");

} // namespace Processor
