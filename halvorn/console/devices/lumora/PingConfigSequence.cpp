/*
 * Brings one sonar's ping settings in line with the configuration through a series of library
 * calls that ends in sendPingConfig. In standby it adjusts the power settings once and afterwards
 * only keeps the sonar alive; otherwise it sets everything up from the defaults again. The config
 * and flags are both input and output: derived quality and resolution are written back, and
 * one-time requests are cleared once passed on. Callers therefore need to keep the same two
 * objects from one call to the next.
 */
#include "devices/lumora/PingConfigSequence.h"

#include "devices/lumora/LumoraLibrary.h"

#include "LumoraComms/ModelGroups.h"

#include <algorithm>

namespace console {

namespace models = lmr::models;

namespace {

// Sonars whose fan is given by the configured aperture angles.
bool usesApertureAngles(uint8_t type)
{
    // A type not listed gets the full aperture, whatever start and end angles are configured.
    switch (type) {
    case models::R020: case models::Oem: case models::R165: case models::R260: case models::R160: case models::R140:
    case models::R130: case models::Zephal: case models::R270: case models::R210: case models::ZephalR200:
    case models::R120:
        return true;
    default:
        return false;
    }
}

// Sonars whose velocimeter follows the speed-of-sound mode.
bool velocimeterFollowsMode(uint8_t type)
{
    // For a type not listed the velocimeter mode is 1 in every speed-of-sound mode.
    switch (type) {
    case models::R100: case models::R110: case models::R111: case models::Oem: case models::R112: case models::R165:
    case models::R260: case models::R160: case models::R130: case models::R270: case models::R210:
        return true;
    default:
        return false;
    }
}

} // namespace

// Picks the level from the image size: 512 pixels give 4, 513 give 5 and anything above 1024 gives
// 6. Performance level 3 goes straight to 6.
uint8_t qualityLevel(uint16_t pixels, uint8_t level)
{
    if (level != 3) {
        if (pixels <= 256)
            return 3;
        if (pixels <= 512)
            return 4;
        if (pixels <= 1024)
            return 5;
    }
    return 6;
}

PingConfigOutcome sendPingConfiguration(LumoraLibrary& lib, LumoraConfig& config, const PingConfigContext& context,
                                        PingConfigFlags& flags)
{
    const uint16_t id = context.sonarId;
    if (context.standby) {
        // The power settings go out on the first standby call only, while the stay-alive below
        // goes out on each one. Leaving standby clears the flag, so the next standby applies them
        // again.
        if (!flags.standbyApplied) {
            flags.standbyApplied = true;
            uint32_t power = lib.getPowerManagement(id);
            if (context.afePowerDownsDisabled)
                power |= 0xE0;
            // Bit 0 is cleared in either case: a value of 0x01 becomes 0xE0 with the power-downs
            // disabled and 0x00 without.
            power &= ~1u;
            lib.setPowerManagement(id, power);
            lib.sendPingConfig(id);
        }
        lib.sendStayAlive(id);
        return PingConfigOutcome::StandbyOnly;
    }
    flags.standbyApplied = false;

    // Mode 1 takes the fixed speed and any other mode the measured one; the same value later goes
    // to both setSpeedOfSound and autoPingConfig.
    const float speed = config.speedOfSoundMode == 1 ? config.fixedSpeedOfSound : context.measuredSpeedOfSound;
    lib.setSonarState(id, 1);
    // Must stay ahead of the setters below, which build on the defaults.
    lib.setPingToDefaults(id);

    uint8_t quality = qualityLevel(config.screenLockPixels, config.performanceLevel);
    bool highResolution = config.improvedRangeResolution != 0;
    const bool zoomOn = config.zoom.zoomOn != 0;
    // Other sonars and levels above 3 skip this block: their beam count is not set here and the
    // configured range resolution stands.
    if (context.newerGeneration && config.performanceLevel <= 3) {
        switch (config.performanceLevel) {
        case 0:
            lib.setBeams(id, zoomOn ? context.beamCount : 256);
            highResolution = false;
            // Lowers 5 to 4 and 6 to 5, but leaves 3 and 4 as they are.
            if (quality > 4)
                --quality;
            break;
        case 1:
            lib.setBeams(id, zoomOn ? context.beamCount : 256);
            if (context.highRangeResolution)
                highResolution = false;
            break;
        case 2:
            lib.setBeams(id, context.beamCount);
            if (context.highRangeResolution)
                highResolution = false;
            break;
        default:
            lib.setBeams(id, context.beamCount);
            if (context.highRangeResolution)
                highResolution = true;
            break;
        }
    }
    config.quality = quality;
    // The stored choice is overwritten, so the next call starts from this result and not from what
    // was configured before.
    config.improvedRangeResolution = highResolution ? 1 : 0;

    lib.setHigherFrameRateInLfMode(id, config.longRangeLfRate);
    lib.configureAutoRangeFrequency(id, config.frequency.frequencyMode, config.frequency.flag,
                                    config.frequency.crossoverRange);
    // Sent only when a change is pending, and the flag is cleared so that later calls leave the
    // sector alone.
    if (flags.sectorPending) {
        lib.configureTransducerSector(id, config.frequency.transducerSector & 0xFF);
        flags.sectorPending = false;
    }
    lib.setQuality(id, quality);
    const uint8_t type = context.sonarType;
    if (type == models::R165) {
        lib.r165SetSectorBitmask(id, config.r165.sectorBitmask);
        lib.r165SetSimultaneousFlag(id, config.r165.simultaneous);
        lib.r165SetExternalTtlFlag(id, config.r165.externalTtl);
        // The configuration holds an inhibit and the library takes a force flag, hence the
        // inversion.
        lib.r165SetForceRetry(id, config.r165.retryInhibit == 0 ? 1 : 0);
    } else if (type == models::R260 || type == models::R160 || type == models::R270 || type == models::R210) {
        lib.setTxMark(id, config.txMark);
    }
    lib.setOutOfWaterOverride(id, config.outOfWaterOverride);
    lib.setMultiBeamTransmitOverride(id, config.multiBeamOverride);
    if (config.pingMode != 0) {
        // The period is in microseconds. A frame rate, when set, wins over the configured period,
        // and whole milliseconds are computed first: 30 gives 33 ms, so 33000. A rate of zero
        // falls back to the period and avoids the division.
        const uint32_t period = config.maxFrameRate != 0 ? (1000 / config.maxFrameRate) * 1000
                                                         : config.interPingPeriodMs * 1000;
        lib.setInterPingPeriod(id, period);
    }
    // A manual length above zero turns the automatic one off first; zero leaves the length to the
    // sonar.
    lib.autoTxLengthDisable(id, config.manualTxLength > 0 ? 1 : 0);
    if (config.manualTxLength > 0)
        lib.setTxLength(id, config.manualTxLength);
    lib.setRunMode(id, 0, config.pingMode);
    lib.setTxSourceLevel(id, context.txSourceLevel);
    lib.setSimAdcFlag(id, config.simulateAdc);
    lib.enableH264(id, config.h264);
    lib.setNoiseReduction(id, config.noiseReduction);
    lib.setBeamFormerMode(id, config.r140BeamFormerMode != 0 ? 1 : 0);
    // Sent in tenths, cut to 16 bits: 1500.0 becomes 15000.
    lib.setSpeedOfSound(id, static_cast<uint32_t>(static_cast<int64_t>(speed * 10.0f)) & 0xFFFF);
    // Scales percent to 0 to 255 in integers, so 40 gives 102; without compression the threshold
    // is 0.
    lib.setRleThreshold(id, config.dataCompression ? (config.rleThresholdPercent * 255u) / 100u : 0u);
    const uint32_t velocimeter = velocimeterFollowsMode(type) ? (config.speedOfSoundMode != 0 ? 1 : 0) : 1;
    lib.setVelocimeterMode(id, 0, velocimeter);
    if (context.highRangeResolution)
        lib.autoHighRangeResolution(id, highResolution ? 1 : 0);
    lib.configureChirpMode(id, config.chirpMode);
    lib.autoPingConfig(id, static_cast<float>(config.range), config.gain, speed);
    if (context.newerGeneration)
        lib.setGainBoostParams(id, config.gainBoost);
    // An auxPower of 1 switches the supply on by itself; otherwise the context must both want it
    // and have the port enabled.
    const bool auxOn = (context.wantedAvailable && context.auxPortEnabled) || config.auxPower == 1;
    lib.setAuxPower(id, auxOn ? 1 : 0);
    if (flags.spacingPending) {
        const double half = static_cast<double>(lib.getAperture(id)) * 0.5;
        double x0 = half;
        double x1 = -half;
        if (usesApertureAngles(type)) {
            // The configured angles are negated and swapped: with an aperture of 120, a start of
            // 45 and an end of -30 give x0 = 30 and x1 = -45.
            x0 = std::clamp(-config.apertureEnd, -half, half);
            x1 = std::clamp(-config.apertureStart, -half, half);
            // Equal edges would leave no fan, so the full aperture is used. This also catches
            // angles that clamp to the same edge, such as 70 and 80 with an aperture of 120.
            if (x0 == x1) {
                x0 = half;
                x1 = -half;
            }
        }
        lib.setBeamSpacing(id, 0, static_cast<float>(x0), static_cast<float>(x1));
        flags.spacingPending = false;
    }
    lib.setAcousticZoomConfig(id, config.zoom);
    // A forced zoom is a one-time request; left set, it would be repeated with the next
    // configuration.
    config.zoom.force = 0;
    lib.setSaturationFilterOn(id, config.saturationOn, config.saturationSensitivity, config.saturationLevel);
    // Comes after the setters, so that the configuration sent includes them.
    lib.sendPingConfig(id);
    return PingConfigOutcome::Sent;
}

} // namespace console
