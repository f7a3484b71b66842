/*
 * Builds the configuration record a new model starts with from its type id: some values are fixed,
 * others are chosen by the type or looked up in the feature and bearing tables. The starting ping
 * mode also depends on the run mode. Beside it, one function turns a gain set's index into a name,
 * and two helpers read and write a filter mode held in spare bytes of the record.
 */
#include "devices/lumora/model/LumoraDefaults.h"

#include "framework/base/LumoraModelTables.h"

#include "application/cmdline/RunModes.h"

#include <cstring>

namespace gui {

namespace lumorarecord {

uint32_t rangeLineFilterMode(const console::LumoraConfig& c)
{
    uint32_t mode;
    // The bytes are copied, not read through a cast pointer, so the field needs no alignment and
    // no aliasing rule is broken.
    std::memcpy(&mode, c.spare564, sizeof mode);
    return mode;
}

void setRangeLineFilterMode(console::LumoraConfig& c, uint32_t mode) { std::memcpy(c.spare564, &mode, sizeof mode); }

} // namespace lumorarecord

namespace {

bool minifiedPingType(int typeId)
{
    // The run mode is read at the call, so a type 15 record built in minified mode starts with
    // ping mode 0, otherwise with 1.
    return (typeId == 15 || typeId == 56) && !app::isMinifiedMode();
}

} // namespace

console::LumoraConfig lumoraDefaultConfig(int typeId)
{
    const auto type = static_cast<uint32_t>(typeId);
    console::LumoraConfig c;
    c.fixedSpeedOfSound = 1500.0f;
    c.range = 20.0;
    c.stayAlivePeriodMs = 2000;
    c.gain = (typeId == 56 || typeId == 65) ? 50 : 70;
    c.interPingPeriodMs = 20;
    c.quality = 6;
    c.txMark = 29;
    c.performanceLevel = 1;
    c.screenLockPixels = 2048;
    c.chirpMode = lumoraModelSupports(type, Chirp) ? 2 : 0;
    lumorarecord::chirpModeChanged(c) = 1;
    c.outOfWaterOverride = 1;
    c.noiseReduction = (lumoraModelSupports(type, NoiseReduction) && typeId == 15) ? 1 : 0;
    c.improvedRangeResolution = lumoraModelSupports(type, ImprovedRangeResolution) ? 1 : 0;
    c.speedOfSoundMode = lumoraModelSupports(type, SosSensor) ? 0 : 1;
    c.pingMode = minifiedPingType(typeId) ? 1 : 0;
    c.frequency = console::LumoraFrequencyConfig {};
    c.frequency.flag = 1;
    c.frequency.crossoverRange = typeId == 14 ? 80.0 : (typeId == 65 ? 30.0 : 40.0);
    c.zoom = LmrAcousticZoomConfig {};
    c.zoom.zoomFactor = 1.5;
    double maxBearing = 0, minBearing = 0;
    lumoraBearingLimits(type, maxBearing, minBearing);
    c.apertureStart = maxBearing;
    c.apertureEnd = minBearing;
    const console::LumoraGainConfigArray curves;
    // The copy is sized by the curve array, so gainBoost must have the same layout and at least
    // that many bytes.
    std::memcpy(c.gainBoost, &curves, sizeof curves);
    c.mainPort = console::LumoraMainPortConfig {};
    c.r165 = console::LumoraR165Config {};
    c.r140BeamFormerMode = typeId == 65 ? 1 : 0;
    c.rleThresholdPercent = 5;
    c.saturationSensitivity = 8;
    c.saturationLevel = 5;
    return c;
}

const char* lumoraGainSetName(int typeId, int gainSet)
{
    static const char* const names[4] = {"low_cw", "low_chirp", "high_cw", "high_chirp"};
    // These types have their named sets at 6 to 9: set 8 gives names[2], "high_cw", while sets 0
    // to 3 give null.
    if (typeId == 14 || typeId == 47 || typeId == 50)
        return gainSet >= 6 && gainSet <= 9 ? names[gainSet - 6] : nullptr;
    if (typeId == 41 || typeId == 60 || typeId == 64)
        return gainSet >= 0 && gainSet <= 3 ? names[gainSet] : nullptr;
    return nullptr;
}

} // namespace gui
