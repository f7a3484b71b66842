/*
 * Answers questions about sonar models through switches on the type id, with features packed into
 * one bit mask per type. lumoraModelSupports tests that mask, while both limit functions derive
 * their angles from halfFieldOfView. An id without an entry gets a fallback value rather than an
 * error, and that fallback differs from table to table.
 */
#include "framework/base/LumoraModelTables.h"

#include "application/cmdline/RunModes.h"

namespace gui {

namespace {

// Valid for 0 to 31 only, as a wider or negative shift is undefined; lumoraModelSupports checks
// the range before calling.
constexpr uint32_t bit(int feature) { return 1u << feature; }

// Features of a model as a bit set; FrequencySelect on type 14 is added at the
// call because it depends on developer mode.
constexpr uint32_t featureBits(uint32_t typeId)
{
    switch (typeId) {
    case 11:
    case 13:
        return bit(GainAssist) | bit(SosSensor) | bit(SosStep) | bit(VdslNoiseLevel) | bit(ExternalTrigger);
    case 12:
    case 15:
        return bit(Chirp) | bit(SerialLink) | bit(H264Compression) | bit(NoiseReduction);
    case 56:
        return bit(Chirp) | bit(SerialLink) | bit(H264Compression) | bit(NoiseReduction) | bit(DepthDisplay);
    case 14:
        return bit(Chirp) | bit(AcousticZoom) | bit(ApertureControl) | bit(SosSensor) | bit(VdslNoiseLevel)
            | bit(ImprovedRangeResolution) | bit(GainCurves) | bit(ExternalTrigger) | bit(SimultaneousPing);
    case 16:
        return bit(Chirp) | bit(AcousticZoom) | bit(ApertureControl) | bit(SosSensor) | bit(VdslNoiseLevel)
            | bit(ImprovedRangeResolution) | bit(ExternalTrigger) | bit(SimultaneousPing);
    case 17:
        return bit(GainAssist) | bit(VdslNoiseLevel) | bit(ExternalTrigger) | bit(TrencherMode);
    case 18:
        return bit(ApertureControl) | bit(ExternalTrigger);
    case 41:
    case 60:
    // These three share a base set: 60 adds TrencherMode, 64 adds DualFrequencyDisplay, and 41
    // takes the base as it is.
    case 64: {
        uint32_t common = bit(Chirp) | bit(AcousticZoom) | bit(ApertureControl) | bit(SymmetricAperture)
            | bit(SosSensor) | bit(VdslNoiseLevel) | bit(FrequencySelect) | bit(ImprovedRangeResolution)
            | bit(GainCurves) | bit(ExternalTrigger) | bit(SectorSelect) | bit(SimultaneousPing);
        if (typeId == 60)
            common |= bit(TrencherMode);
        if (typeId == 64)
            common |= bit(DualFrequencyDisplay);
        return common;
    }
    case 47:
    case 50:
        return bit(Chirp) | bit(SosSensor) | bit(FrequencySelect) | bit(GainCurves) | bit(ThreeSectorPing)
            | bit(ExternalTrigger);
    case 65:
        return bit(Chirp) | bit(SerialLink) | bit(FrequencySelect) | bit(H264Compression) | bit(NoiseReduction)
            | bit(SectorSelect) | bit(SimultaneousPing) | bit(DepthDisplay);
    default:
        return 0;
    }
}

double halfFieldOfView(uint32_t typeId)
{
    switch (typeId) {
    case 12:
    case 15:
    case 56:
    case 65:
        return 45.0;
    case 17:
    case 18:
    case 50:
        return 65.0;
    // Unknown types also land here and get 60 degrees, so the bearing and aperture limits do not
    // reveal that an id is unknown.
    default:
        return 60.0;
    }
}

} // namespace

bool lumoraModelSupports(uint32_t typeId, int32_t feature)
{
    if (feature < 0 || feature >= LumoraFeatureCount)
        return false;
    // Must come before the mask test, since the mask for 14 leaves FrequencySelect out and would
    // answer false even in developer mode.
    if (typeId == 14 && feature == FrequencySelect)
        return app::getDeveloperMode();
    return (featureBits(typeId) & bit(feature)) != 0;
}

void lumoraBearingLimits(uint32_t typeId, double& maxBearing, double& minBearing)
{
    const double h = halfFieldOfView(typeId);
    maxBearing = h;
    minBearing = -h;
}

void lumoraApertureLimits(uint32_t typeId, double& startLimit, double& endLimit)
{
    // For these types each edge stays on its own side of zero, which keeps the aperture at least 5
    // degrees wide.
    if (typeId == 41 || typeId == 60 || typeId == 64) {
        startLimit = 2.5;
        endLimit = -2.5;
        return;
    }
    const double h = halfFieldOfView(typeId);
    // Elsewhere an edge may cross the centre, up to 5 degrees short of the opposite bearing limit.
    // Type 12 has h = 45, so the start edge may go down to -40 and the end edge up to 40.
    startLimit = 5.0 - h;
    endLimit = h - 5.0;
}

double lumoraMaxRange(uint32_t typeId, bool highFrequency)
{
    switch (typeId) {
    case 12:
    case 15:
    case 56:
        // highFrequency plays no part for these types; the limit follows engineering mode, so a
        // stored result can go stale when the mode changes.
        return app::getEngineeringMode() ? 100.0 : 50.0;
    case 18:
        return 120.0;
    case 41:
    case 60:
    case 64:
        return highFrequency ? 50.0 : 150.0;
    case 11:
    case 13:
    case 14:
    case 16:
    case 17:
    case 50:
        return 150.0;
    case 65:
        return highFrequency ? 30.0 : 75.0;
    // The group type 47 ends here with 0, although its slave head 50 has a range of 150.
    default:
        return 0.0;
    }
}

int32_t lumoraAuxPortCount(uint32_t typeId)
{
    switch (typeId) {
    case 16:
        return 2;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
    case 18:
    case 41:
    case 56:
    case 60:
    case 64:
    case 65:
        return 1;
    default:
        return 0;
    }
}

double lumoraSosStep(uint32_t typeId)
{
    return (typeId == 11 || typeId == 13 || typeId == 17) ? 3.2 : 0.01;
}

int32_t lumoraFrequencyCount(uint32_t typeId)
{
    if (typeId == 16)
        return 2;
    // Searches the shared id list, so a new model has to be added there or it reports no
    // frequencies.
    for (int t : kLumoraModelTypeIds)
        if (static_cast<uint32_t>(t) == typeId)
            return 1;
    return 0;
}

int32_t lumoraDeviceTypeFromSonarType(int16_t sonarType, uint32_t statusWord)
{
    // Sonar type codes and device type ids are separate numberings that overlap: code 29 gives id
    // 41, while code 41 gives id 64.
    switch (sonarType) {
    case 0: return 11;
    case 1: return 13;
    case 2: return 17;
    // Only bits 1 and 2 decide: a status word of 0x0102 leaves 0x02 and gives 50, while 0x0101
    // leaves nothing and gives 0.
    case 28: return ((statusWord & 0xFFu) & 0x6u) != 0 ? 50 : 0;
    case 29: return 41;
    case 30: return 14;
    case 31: return 15;
    case 33: return 16;
    case 39: return 56;
    case 40: return 60;
    case 41: return 64;
    case 49: return 65;
    default: return 0;
    }
}

} // namespace gui
