#pragma once
// What the imaging-sonar models can do, by device type id. Every model-dependent
// answer of the program (model, panel, toolbar, renderers, controller) comes from
// here. Pure lookups: no state, no allocation, no lock; the only outside input is
// the developer/engineering run-mode flags, read at the call.

#include <cstdint>

namespace gui {

enum ELumoraFeature : int {
    GainAssist = 0,
    Chirp = 1,
    AcousticZoom = 2,
    ApertureControl = 3,
    SymmetricAperture = 4,
    SosSensor = 5,
    SosStep = 6,
    VdslNoiseLevel = 7,
    SerialLink = 8,
    FrequencySelect = 9,
    H264Compression = 10,
    NoiseReduction = 11,
    ImprovedRangeResolution = 12,
    GainCurves = 13,
    ThreeSectorPing = 14,
    ExternalTrigger = 15,
    SectorSelect = 16,
    SimultaneousPing = 17,
    DepthDisplay = 18,
    CombinedFrequency = 19,
    DualFrequencyDisplay = 20,
    VerticalBeamSelect = 21,
    TrencherMode = 22,
    LumoraFeatureCount = 23,
};

// Whether the model of `typeId` has `feature`; false for an unknown type or a
// feature number outside 0-22.
bool lumoraModelSupports(uint32_t typeId, int32_t feature);

// Full field of view in degrees, positive limit first.
void lumoraBearingLimits(uint32_t typeId, double& maxBearing, double& minBearing);

// Innermost positions of the aperture edges: the start (positive-side) edge may
// not lie below `startLimit`, the end edge not above `endLimit`.
void lumoraApertureLimits(uint32_t typeId, double& startLimit, double& endLimit);

// Maximum range in metres; `highFrequency` when the sonar is set to its high
// frequency (pass false for the limit whatever the frequency). 0 for types
// that are no imaging-sonar head, the group of heads included.
double lumoraMaxRange(uint32_t typeId, bool highFrequency);

// Number of auxiliary serial ports of the sonar.
int32_t lumoraAuxPortCount(uint32_t typeId);

// Step in m/s in which a model with SosStep takes a fixed speed of sound.
double lumoraSosStep(uint32_t typeId);

// Number of transmit frequencies the model's own frequency count reports:
// 2 for type 16, 1 for every other imaging-sonar type (group and heads
// included), 0 for anything else.
int32_t lumoraFrequencyCount(uint32_t typeId);

// Device type id of the sonar type code of a status record (only the low 8
// bits of `statusWord` count: bits 1-2 are a group head's position), or 0.
int32_t lumoraDeviceTypeFromSonarType(int16_t sonarType, uint32_t statusWord);

// The set of type ids the tables know as imaging sonars (11-18, 41, 47, 50,
// 56, 60, 64, 65), in ascending order.
constexpr int kLumoraModelTypeIds[] = {11, 12, 13, 14, 15, 16, 17, 18, 41, 47, 50, 56, 60, 64, 65};

} // namespace gui
