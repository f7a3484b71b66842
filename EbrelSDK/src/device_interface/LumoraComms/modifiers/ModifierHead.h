#pragma once
// What the modifier calculation needs to know of a transducer head.

#include <cstdint>

namespace lmr {

class LmrHeadParameters;

struct ModifierHead {
    int beams = 0;
    int channels = 0;
    double pitch = 0;          // metres between elements
    double carrier = 0;        // Hz
    double sampleRate = 0;     // Hz
    int zoneCount = 0;         // focus zones the coefficient memory holds
    int flashSets = 0;         // one per speed of sound
    int64_t flashBase = 0;
    int64_t flashStride = 0;
    double firstSpeedOfSound = 0;

    static ModifierHead from(const LmrHeadParameters& head);
};

} // namespace lmr
