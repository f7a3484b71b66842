/*
 * Lays out a packed record whose field order and widths are fixed byte by byte, with nested blocks
 * for the frequency, zoom, main port and R165 settings. Most defaults come from the member
 * initialisers; the constructor fills the zoom block and the gain-boost rows. The static
 * assertions at the end turn a moved or resized field into a build error. LumoraDevice keeps one
 * such record under a lock, works from copies of it, and uses changeCount to tell whether an edit
 * still has to reach the sonar.
 */
#pragma once
// The imaging sonar's whole configuration as the GUI model builds it and
// sends it as parameter 0: 576 packed bytes. Bytes without a name here are
// carried unchanged between GUI and back end.

#include "console/LumoraR140Config.h"

#include "LumoraComms/LmrTypes.h"

#include <cstddef>
#include <cstdint>

namespace console {

#pragma pack(push, 1)
struct LumoraFrequencyConfig {
    uint32_t frequencyMode = 0;
    uint32_t flag = 1;
    uint32_t transducerSector = 0;
    // Packing inserts no padding, so these bytes keep crossoverRange at byte 16 of the block and
    // the block at 24 bytes.
    uint8_t spare[4] = {};
    double crossoverRange = 40.0;
};

struct LumoraMainPortConfig {
    uint8_t port = 0;
    uint8_t spare[3] = {};
    uint32_t mode = 1;
    uint32_t baud = 115200;
    // An empty name is passed to the library as a null pointer when the main port is configured.
    char name[24] = {};
};

struct LumoraR165Config {
    // Bit n - 1 stands for sector n: 7 enables sectors 1 to 3, and 5 leaves out sector 2.
    uint8_t sectorBitmask = 7;
    // A value of 1 together with ping mode 2 leaves the expected ping time at 0 in
    // onPingCompleted.
    uint8_t simultaneous = 0;
    uint8_t externalTtl = 1;
    uint8_t spare = 0;
    // A non-zero value keeps an R165 from being synchronised, except while its status reports
    // sector 1, where the ping mode decides instead.
    uint32_t retryInhibit = 0;
};

struct LumoraConfig {
    LumoraConfig();

    float fixedSpeedOfSound = 1500.0f;        // m/s
    uint8_t spare4[4] = {};
    double range = 20.0;                      // m
    // A stay-alive goes out on the first worker tick after more than this time has passed.
    uint16_t stayAlivePeriodMs = 2000;
    uint16_t gain = 70;
    uint16_t value20 = 0;                     // byte 2 of property 9
    uint8_t spare22[2] = {};
    uint32_t interPingPeriodMs = 20;          // 0: free running
    uint32_t auxPower = 0;                    // 1 forces the aux power on
    uint8_t quality = 6;                      // set when the configuration is applied
    uint8_t txMark = 29;
    uint8_t performanceLevel = 1;             // 0..3
    uint8_t spare35 = 0;
    uint16_t screenLockPixels = 2048;
    uint8_t spare38[2] = {};
    // In ping modes 1 and 2 a completed ping leads to a new send only while this is not 0. A
    // successful send brings a positive count back to 0.
    int32_t changeCount = 0;                  // changes not yet applied
    uint32_t chirpMode = 2;
    uint8_t spare48 = 0;
    uint8_t flag49 = 0;                       // property 13
    uint8_t simulateAdc = 0;
    uint8_t outOfWaterOverride = 1;
    uint8_t multiBeamOverride = 0;
    uint8_t h264 = 0;
    uint8_t noiseReduction = 0;
    uint8_t improvedRangeResolution = 1;
    uint8_t spare56 = 0;
    uint8_t longRangeLfRate = 0;
    // Also copied into bit 15 of the status flags that the device publishes.
    uint8_t keepAlive = 0;                    // stay-alives continue while not alive
    uint8_t spare59 = 0;
    uint32_t speedOfSoundMode = 0;            // 1: the fixed value, else the sonar's measured one
    uint32_t value64 = 0;                     // byte 0 of property 9
    // pacePing sends nothing for values above 2.
    uint32_t pingMode = 0;                    // 0 free running, 1 and 2 the sonar's own pacing
    uint32_t value72 = 0;                     // property 12
    uint8_t spare76[4] = {};
    LumoraFrequencyConfig frequency;
    // The device raises force when a finished image disagrees with zoomOn, and clears it once a
    // configuration has been sent.
    LmrAcousticZoomConfig zoom;               // byte 1 (offset 105): changed since last sent
    double apertureStart = 0.0;
    double apertureEnd = 0.0;
    // Has no initialiser because the constructor clears and fills it. The ten rows take 10 * 32 =
    // 320 bytes, which leaves 8 spare ones.
    uint8_t gainBoost[328];                   // ten rows of four float64, then spare bytes
    LumoraMainPortConfig mainPort;
    LumoraR165Config r165;
    uint32_t r140BeamFormerMode = 0;
    uint8_t dataCompression = 0;
    uint8_t spare545 = 0;
    uint16_t rleThresholdPercent = 5;
    // A cap spaces the sends by 925 / rate in whole milliseconds, so 10 gives 92 ms. It also rules
    // out synchronised pinging on models other than the R165.
    uint32_t maxFrameRate = 0;                // frames per second, 0 = none
    uint8_t saturationOn = 0;
    uint8_t spare553[3] = {};
    uint32_t saturationSensitivity = 8;
    uint32_t saturationLevel = 5;
    uint8_t spare564[4] = {};
    uint8_t secondAddressFlag = 0;
    uint8_t spare569[3] = {};
    uint32_t manualTxLength = 0;              // 0 = automatic
};
#pragma pack(pop)

static_assert(sizeof(LumoraFrequencyConfig) == 24 && sizeof(LumoraMainPortConfig) == 36 &&
                  sizeof(LumoraR165Config) == 8 && sizeof(LmrAcousticZoomConfig) == 48,
              "configuration parts");
static_assert(sizeof(LumoraConfig) == 576, "configuration layout");
// The GUI sends its main-port part to the status device as that device's block.
static_assert(sizeof(LumoraMainPortConfig) == sizeof(LumoraR140Config) &&
                  offsetof(LumoraMainPortConfig, mode) == offsetof(LumoraR140Config, mode) &&
                  offsetof(LumoraMainPortConfig, baud) == offsetof(LumoraR140Config, baudRate) &&
                  offsetof(LumoraMainPortConfig, name) == offsetof(LumoraR140Config, name),
              "main-port block shared with the status device");
// The total size cannot reveal two equally wide fields that changed places, such as
// stayAlivePeriodMs and gain; the offsets can.
static_assert(offsetof(LumoraConfig, range) == 8 && offsetof(LumoraConfig, stayAlivePeriodMs) == 16 &&
                  offsetof(LumoraConfig, gain) == 18 && offsetof(LumoraConfig, value20) == 20 &&
                  offsetof(LumoraConfig, interPingPeriodMs) == 24 && offsetof(LumoraConfig, auxPower) == 28 &&
                  offsetof(LumoraConfig, quality) == 32 && offsetof(LumoraConfig, txMark) == 33 &&
                  offsetof(LumoraConfig, performanceLevel) == 34 && offsetof(LumoraConfig, screenLockPixels) == 36 &&
                  offsetof(LumoraConfig, changeCount) == 40 && offsetof(LumoraConfig, chirpMode) == 44,
              "configuration layout");
static_assert(offsetof(LumoraConfig, flag49) == 49 && offsetof(LumoraConfig, simulateAdc) == 50 &&
                  offsetof(LumoraConfig, outOfWaterOverride) == 51 && offsetof(LumoraConfig, multiBeamOverride) == 52 &&
                  offsetof(LumoraConfig, h264) == 53 && offsetof(LumoraConfig, noiseReduction) == 54 &&
                  offsetof(LumoraConfig, improvedRangeResolution) == 55 &&
                  offsetof(LumoraConfig, longRangeLfRate) == 57 && offsetof(LumoraConfig, keepAlive) == 58 &&
                  offsetof(LumoraConfig, speedOfSoundMode) == 60 && offsetof(LumoraConfig, value64) == 64 &&
                  offsetof(LumoraConfig, pingMode) == 68 && offsetof(LumoraConfig, value72) == 72,
              "configuration layout");
static_assert(offsetof(LumoraConfig, frequency) == 80 && offsetof(LumoraConfig, zoom) == 104 &&
                  offsetof(LumoraConfig, apertureStart) == 152 && offsetof(LumoraConfig, gainBoost) == 168 &&
                  offsetof(LumoraConfig, mainPort) == 496 && offsetof(LumoraConfig, r165) == 532 &&
                  offsetof(LumoraConfig, r140BeamFormerMode) == 540 && offsetof(LumoraConfig, dataCompression) == 544 &&
                  offsetof(LumoraConfig, rleThresholdPercent) == 546 && offsetof(LumoraConfig, maxFrameRate) == 548 &&
                  offsetof(LumoraConfig, saturationOn) == 552 && offsetof(LumoraConfig, saturationSensitivity) == 556 &&
                  offsetof(LumoraConfig, saturationLevel) == 560 && offsetof(LumoraConfig, secondAddressFlag) == 568 &&
                  offsetof(LumoraConfig, manualTxLength) == 572,
              "configuration layout");

} // namespace console
