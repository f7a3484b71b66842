#pragma once
// An altimeter reading as a sensor device publishes it in its data message
// (data kind 9, 72 bytes). In-process only: natural layout, size checked.

#include <cstddef>
#include <cstdint>

namespace console {

struct AltimeterReading {
    double altitudeM = 0.0;
    uint64_t carried = 0;          // passed on unchanged
    uint8_t valid = 0;             // 0: no altitude in this reading
    double slantAltitudeM = 0.0;   // corrected for the slant of the beam
    uint32_t timeOfDayMs = 0;
    uint8_t reserved[72 - 36] = {};
};
static_assert(sizeof(AltimeterReading) == 72 && offsetof(AltimeterReading, valid) == 16 &&
                  offsetof(AltimeterReading, slantAltitudeM) == 24,
              "altimeter reading layout");

constexpr uint8_t kAltimeterReadingKind = 9;

} // namespace console
