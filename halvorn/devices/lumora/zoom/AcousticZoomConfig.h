#pragma once
// The acoustic zoom request as the sonar takes it (48 bytes, sent by the
// node as property 23): the sector of the fan the sonar images finer.

#include <QMetaType>

#include <cstddef>
#include <cstdint>

namespace lumora {

struct AcousticZoomConfig {
    std::uint8_t enabled = 0;
    std::uint8_t force = 0;       // apply even when equal to the record in use
    std::uint8_t thirdByte = 0;   // carried through unchanged
    std::uint8_t padding[5] = {0, 0, 0, 0, 0};
    double magnitude = 1.5;
    double startRange = 0.0;      // metres
    double endRange = 0.0;
    double startBearing = 0.0;    // degrees
    double endBearing = 0.0;
};
static_assert(sizeof(AcousticZoomConfig) == 48, "the zoom record is 48 bytes");
static_assert(offsetof(AcousticZoomConfig, magnitude) == 8 && offsetof(AcousticZoomConfig, startRange) == 16
                  && offsetof(AcousticZoomConfig, endRange) == 24 && offsetof(AcousticZoomConfig, startBearing) == 32
                  && offsetof(AcousticZoomConfig, endBearing) == 40,
              "zoom record layout");

// The limits of the sonar's current aperture, degrees: upper first (+60), lower second (-60).
struct ApertureLimits {
    double upper = 60.0;
    double lower = -60.0;
};

} // namespace lumora

Q_DECLARE_METATYPE(lumora::AcousticZoomConfig)
Q_DECLARE_METATYPE(lumora::ApertureLimits)
