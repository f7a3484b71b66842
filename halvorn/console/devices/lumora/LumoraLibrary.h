#pragma once
// The sonar library's per-sonar calls that the imaging-sonar device makes,
// behind an interface so that the order and arguments of a configuration
// can be recorded. SonarLibrary forwards every call to LumoraComms.

#include "LumoraComms/LmrTypes.h"

#include <cstdint>

namespace console {

class LumoraLibrary {
public:
    virtual ~LumoraLibrary() = default;

    // Queries.
    virtual uint32_t getModFrequency(uint16_t id) = 0;
    virtual uint32_t getAperture(uint16_t id) = 0;                  // whole degrees
    virtual uint32_t getBeams(uint16_t id, float* angles) = 0;      // angles null: the count only
    virtual uint32_t getPowerManagement(uint16_t id) = 0;
    virtual uint32_t getActiveChirpMode(uint16_t id) = 0;
    virtual void getAcousticZoomConfig(uint16_t id, LmrAcousticZoomConfig* config) = 0;
    virtual uint32_t getVdslSetting(uint16_t id) = 0;

    // Set-up and commands.
    virtual void deleteSonar(uint16_t id) = 0;
    virtual void setHeadType(uint16_t id, uint32_t type) = 0;
    virtual void setBeams(uint16_t id, uint32_t count) = 0;
    virtual void useAltSonarIpAddress(uint16_t id, const uint8_t address[4], const uint8_t mask[4]) = 0;
    virtual void txToAltIpAddress(uint16_t id, uint32_t flag) = 0;
    virtual void setPingMode(uint16_t id, uint32_t mode) = 0;
    virtual void setVdslSetting(uint16_t id, uint32_t setting) = 0;
    virtual void sendStayAlive(uint16_t id) = 0;
    virtual void setSonarState(uint16_t id, uint32_t state) = 0;
    virtual void rebootSonar(uint16_t id) = 0;
    virtual void setSoftwareMode(const char* mode) = 0;
    virtual void programFirmware(uint16_t id, const char* path, const char* block, uint32_t option) = 0;
    virtual void abortFirmwareProgramming(uint16_t id) = 0;
    virtual void configureMainPort(uint16_t id, uint32_t port, uint32_t mode, uint32_t baud, const char* name) = 0;
    virtual void setAltSonarIpAddressWithFlag(uint16_t id, uint32_t address, uint32_t mask, uint32_t wordA,
                                              uint32_t wordB) = 0;
    virtual void useHostIpAddress(uint16_t id, uint32_t address) = 0;

    // The sonar's two aux serial ports (link 0 or 1).
    virtual uint32_t initComPort(uint16_t id, int32_t portNumber, uint32_t baud, uint32_t route, uint32_t forward,
                                 uint32_t link) = 0;
    virtual uint32_t sendSerialConfig(uint16_t id, uint32_t port, uint32_t baud, uint32_t flags) = 0;

    // Ping configuration, sent by sendPingConfig.
    virtual void setPowerManagement(uint16_t id, uint32_t value) = 0;
    virtual void sendPingConfig(uint16_t id) = 0;
    virtual void setPingToDefaults(uint16_t id) = 0;
    virtual void setHigherFrameRateInLfMode(uint16_t id, uint32_t flag) = 0;
    virtual void configureAutoRangeFrequency(uint16_t id, uint32_t mode, uint32_t value, double crossover) = 0;
    virtual void configureTransducerSector(uint16_t id, uint32_t sector) = 0;
    virtual void setQuality(uint16_t id, uint32_t level) = 0;
    virtual void r165SetSectorBitmask(uint16_t id, uint32_t mask) = 0;
    virtual void r165SetSimultaneousFlag(uint16_t id, uint32_t flag) = 0;
    virtual void r165SetExternalTtlFlag(uint16_t id, uint32_t flag) = 0;
    virtual void r165SetForceRetry(uint16_t id, uint32_t flag) = 0;
    virtual void setTxMark(uint16_t id, uint32_t mark) = 0;
    virtual void setOutOfWaterOverride(uint16_t id, uint32_t flag) = 0;
    virtual void setMultiBeamTransmitOverride(uint16_t id, uint32_t flag) = 0;
    virtual void setInterPingPeriod(uint16_t id, uint32_t microseconds) = 0;
    virtual void autoTxLengthDisable(uint16_t id, uint32_t flag) = 0;
    virtual void setTxLength(uint16_t id, uint32_t length) = 0;
    virtual void setRunMode(uint16_t id, uint32_t flag, uint32_t mode) = 0;
    virtual void setTxSourceLevel(uint16_t id, int32_t level) = 0;
    virtual void setSimAdcFlag(uint16_t id, uint32_t flag) = 0;
    virtual void enableH264(uint16_t id, uint32_t flag) = 0;
    virtual void setNoiseReduction(uint16_t id, uint32_t flag) = 0;
    virtual void setBeamFormerMode(uint16_t id, uint32_t flag) = 0;
    virtual void setSpeedOfSound(uint16_t id, uint32_t tenths) = 0;
    virtual void setRleThreshold(uint16_t id, uint32_t threshold) = 0;
    virtual void setVelocimeterMode(uint16_t id, uint32_t first, uint32_t second) = 0;
    virtual void autoHighRangeResolution(uint16_t id, uint32_t flag) = 0;
    virtual void configureChirpMode(uint16_t id, uint32_t mode) = 0;
    virtual void autoPingConfig(uint16_t id, float range, int32_t gain, float speedOfSound) = 0;
    virtual void setGainBoostParams(uint16_t id, const uint8_t* parameters) = 0;
    virtual void setAuxPower(uint16_t id, uint32_t flag) = 0;
    virtual void setBeamSpacing(uint16_t id, int32_t mode, float first, float last) = 0;
    virtual void setAcousticZoomConfig(uint16_t id, const LmrAcousticZoomConfig& config) = 0;
    virtual void setSaturationFilterOn(uint16_t id, uint32_t on, uint32_t sensitivity, uint32_t level) = 0;
};

// The calls as LumoraComms carries them out.
LumoraLibrary& sonarLibrary();

} // namespace console
