#pragma once
// The bathymetric sensor's processed reading and the barometer sample: built
// by the processing library, carried by the back end's reply messages (reply
// kinds 13 and 7), recorded and replayed. Byte-exact, little-endian, packed.

#include <cstddef>
#include <cstdint>

namespace VQF {

#pragma pack(push, 1)
// One processed reading of a bathymetric sensor: 144 bytes.
struct DuskfinBathyRec {
    uint8_t nodeId = 40;
    uint8_t reserved1[15] = {};
    double depthM = 0.0;
    double altitudeM = 0.0;
    double salinityPpt = 0.0;
    double conductivityMsCm = 0.0;
    double temperatureC = 0.0;
    double localSosMs = 0.0;
    double meanSosMs = 0.0;
    double densityGcm3 = 0.0;
    double meanDensityGcm3 = 0.0;
    double reserved88 = 0.0;
    double profileProgressPsi = 0.0;   // the pressure index of the profile row the reading went to
    uint8_t reserved104[16] = {};
    double barometricPressureMbar = 1000.0;
    uint8_t depthValid = 0;
    uint8_t altitudeValid = 0;
    uint8_t reserved130 = 0;
    uint8_t conductivityValid = 0;
    uint8_t reserved132 = 0;
    uint8_t salinityValid = 0;
    uint8_t densityValid = 0;
    uint8_t sosValid = 0;
    uint32_t timeOfDayMs = 0;          // milliseconds since midnight, UTC
    uint8_t reserved140[4] = {};
};

// One barometer sample: 16 bytes.
struct BarometerDataRecord {
    double pressureMbar = 0.0;
    uint8_t reserved[8] = {};
};
#pragma pack(pop)

static_assert(sizeof(DuskfinBathyRec) == 144, "bathymetric reading size");
static_assert(offsetof(DuskfinBathyRec, depthM) == 16 && offsetof(DuskfinBathyRec, altitudeM) == 24 &&
                  offsetof(DuskfinBathyRec, salinityPpt) == 32 && offsetof(DuskfinBathyRec, conductivityMsCm) == 40 &&
                  offsetof(DuskfinBathyRec, temperatureC) == 48 && offsetof(DuskfinBathyRec, localSosMs) == 56 &&
                  offsetof(DuskfinBathyRec, meanSosMs) == 64 && offsetof(DuskfinBathyRec, densityGcm3) == 72 &&
                  offsetof(DuskfinBathyRec, meanDensityGcm3) == 80 &&
                  offsetof(DuskfinBathyRec, profileProgressPsi) == 96 &&
                  offsetof(DuskfinBathyRec, barometricPressureMbar) == 120 &&
                  offsetof(DuskfinBathyRec, depthValid) == 128 && offsetof(DuskfinBathyRec, altitudeValid) == 129 &&
                  offsetof(DuskfinBathyRec, conductivityValid) == 131 &&
                  offsetof(DuskfinBathyRec, salinityValid) == 133 && offsetof(DuskfinBathyRec, densityValid) == 134 &&
                  offsetof(DuskfinBathyRec, sosValid) == 135 && offsetof(DuskfinBathyRec, timeOfDayMs) == 136,
              "bathymetric reading layout");
static_assert(sizeof(BarometerDataRecord) == 16, "barometer sample size");

} // namespace VQF
