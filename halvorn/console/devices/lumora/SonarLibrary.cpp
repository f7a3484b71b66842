/*
 * Forwards the calls of the LumoraLibrary interface to the C functions of LumoraComms, each
 * addressed by sonar id. The object keeps no state, so a value set through one call can only be
 * read back or sent by another because the library remembers it. Arguments pass through nearly
 * untouched, with a few casts and unpacked arrays, while some getters cut the result down to the
 * bits that carry the value. The class is local to this file; the rest of the console reaches its
 * single instance through sonarLibrary and sees only the interface.
 */
#include "devices/lumora/LumoraLibrary.h"

#include "LumoraComms/LmrFirmwareExports.h"
#include "LumoraComms/LumoraComms.h"
#include "LumoraComms/SerialExports.h"

namespace console {

namespace {

// There is no locking and no checking of ids or pointers here: whether two threads may call at
// once, and what an unknown id does, is decided by the library function underneath.
class SonarLibrary final : public LumoraLibrary {
public:
    uint32_t getModFrequency(uint16_t id) override { return LMRX_GetLumoraModFrequency(id); }
    uint32_t getAperture(uint16_t id) override { return LMRX_GetLumoraAperture(id); }
    // Only the low 16 bits are the count: a raw result of 0x12340100 gives 256. The angles array
    // is the caller's and is passed on without a length, so it must have room for as many beams as
    // the library writes.
    uint32_t getBeams(uint16_t id, float* angles) override { return LMRX_GetLumoraBeams(id, angles) & 0xFFFF; }
    // Only the low byte counts, so a raw 0x1FF reads as 0xFF; the chirp mode below is cut the same
    // way.
    uint32_t getPowerManagement(uint16_t id) override { return LMRX_GetPowerManagement(id) & 0xFF; }
    uint32_t getActiveChirpMode(uint16_t id) override { return LMRX_GetActiveChirpMode(id) & 0xFF; }
    void getAcousticZoomConfig(uint16_t id, LmrAcousticZoomConfig* config) override
    {
        // No result says whether the structure was filled, so a caller should zero it first, as
        // VqfTargetImage::buildZoom does; an untouched structure then reads as zoom off.
        LMRX_GetAcousticZoomConfig(id, config);
    }
    uint32_t getVdslSetting(uint16_t id) override { return LMRX_GetVDSLSetting(id) & 0xFFFF; }

    void deleteSonar(uint16_t id) override { LMRX_DeleteSonarID(id); }
    void setHeadType(uint16_t id, uint32_t type) override { LMRX_SetHeadType(id, type); }
    void setBeams(uint16_t id, uint32_t count) override { LMRX_SetLumoraBeams(id, count); }
    void useAltSonarIpAddress(uint16_t id, const uint8_t a[4], const uint8_t m[4]) override
    {
        // Address first, then mask, each from index 0 upwards. The [4] in the parameters is only a
        // pointer to the compiler, so both arrays must really hold four bytes.
        LMRX_UseAltSonarIPAddress(id, a[0], a[1], a[2], a[3], m[0], m[1], m[2], m[3]);
    }
    void txToAltIpAddress(uint16_t id, uint32_t flag) override { LMRX_TxToAltIPAddress(id, flag); }
    void setPingMode(uint16_t id, uint32_t mode) override { LMRX_SetPingMode(id, mode); }
    void setVdslSetting(uint16_t id, uint32_t setting) override { LMRX_SetVDSLSetting(id, setting); }
    void sendStayAlive(uint16_t id) override { LMRX_SendLumoraStayAlive(id); }
    // Our LumoraComms keeps no separate sonar state: a sonar pings by the
    // configurations it is sent and idles without them.
    void setSonarState(uint16_t, uint32_t) override {}
    void rebootSonar(uint16_t id) override { LMRX_RebootSonar(id); }
    // The one call here without a sonar id: the mode is not tied to a particular sonar.
    void setSoftwareMode(const char* mode) override { LMR_SetLumoraSoftwareMode(mode); }
    void programFirmware(uint16_t id, const char* path, const char* block, uint32_t option) override
    {
        LMRX_ProgramFPGA(id, path, block, option);
    }
    void abortFirmwareProgramming(uint16_t id) override { LMRX_AbortFPGAProgramming(id); }
    void configureMainPort(uint16_t id, uint32_t port, uint32_t mode, uint32_t baud, const char* name) override
    {
        LMRX_ConfigureMainPort(id, port, mode, baud, name);
    }
    void setAltSonarIpAddressWithFlag(uint16_t id, uint32_t address, uint32_t mask, uint32_t a, uint32_t b) override
    {
        // Here address and mask travel as one 32-bit word each, unlike the separate bytes of
        // useAltSonarIpAddress.
        LMRX_SetAltSonarIPAddressWithFlag(id, address, mask, a, b);
    }
    void useHostIpAddress(uint16_t id, uint32_t address) override { LMRX_UseHostIPAddress(id, address); }
    uint32_t initComPort(uint16_t id, int32_t portNumber, uint32_t baud, uint32_t route, uint32_t forward,
                         uint32_t link) override
    {
        // The result is returned whole, without a mask. The aux ports also close through this
        // call, with zero for everything after the id.
        return LMRX_InitComPort(id, portNumber, baud, route, forward, link);
    }
    uint32_t sendSerialConfig(uint16_t id, uint32_t port, uint32_t baud, uint32_t flags) override
    {
        return LMRX_SendLumoraSerialConfig(id, port, baud, flags);
    }

    void setPowerManagement(uint16_t id, uint32_t value) override { LMRX_SetPowerManagement(id, value); }
    // Takes nothing but the id: what goes out is what earlier set calls stored in the library, so
    // it has to follow them.
    void sendPingConfig(uint16_t id) override { LMRX_SendLumoraPingConfig(id); }
    void setPingToDefaults(uint16_t id) override { LMRX_SetPingToDefaults(id); }
    void setHigherFrameRateInLfMode(uint16_t id, uint32_t flag) override { LMRX_SetHigherFrameRateinLFMode(id, flag); }
    void configureAutoRangeFrequency(uint16_t id, uint32_t mode, uint32_t value, double crossover) override
    {
        // The library takes mode and value as signed numbers; the cast keeps the bits, so
        // 0xFFFFFFFF arrives as -1.
        LMRX_ConfigureAutoRangeFrequency(id, static_cast<int32_t>(mode), static_cast<int32_t>(value), crossover);
    }
    void configureTransducerSector(uint16_t id, uint32_t sector) override { LMRX_ConfigureTransducerSector(id, sector); }
    void setQuality(uint16_t id, uint32_t level) override { LMRX_SetLumoraQuillQuality(id, level); }
    void r165SetSectorBitmask(uint16_t id, uint32_t mask) override { LMRX_R165SetSectorBitmask(id, mask); }
    void r165SetSimultaneousFlag(uint16_t id, uint32_t flag) override { LMRX_R165SetSimultaneourFlag(id, flag); }
    void r165SetExternalTtlFlag(uint16_t id, uint32_t flag) override { LMRX_R165SetExternalTTLFlag(id, flag); }
    void r165SetForceRetry(uint16_t id, uint32_t flag) override { LMRX_R165SetForceRetry(id, flag); }
    void setTxMark(uint16_t id, uint32_t mark) override { LMRX_SetTxMark(id, mark); }
    void setOutOfWaterOverride(uint16_t id, uint32_t flag) override { LMRX_SetExtModeOutOfWaterOverride(id, flag); }
    void setMultiBeamTransmitOverride(uint16_t id, uint32_t flag) override
    {
        LMRX_SetMultiBeamTransmitOverride(id, flag);
    }
    void setInterPingPeriod(uint16_t id, uint32_t microseconds) override { LMRX_SetInterPingPeriod(id, microseconds); }
    void autoTxLengthDisable(uint16_t id, uint32_t flag) override { LMRX_AutoTXLengthDisable(id, flag); }
    void setTxLength(uint16_t id, uint32_t length) override { LMRX_SetTXLength(id, length); }
    void setRunMode(uint16_t id, uint32_t flag, uint32_t mode) override { LMRX_SetRunMode(id, flag, mode); }
    void setTxSourceLevel(uint16_t id, int32_t level) override { LMRX_SetTXSourceLevel(id, level); }
    void setSimAdcFlag(uint16_t id, uint32_t flag) override { LMRX_SetExtModeSimADCFlag(id, flag); }
    void enableH264(uint16_t id, uint32_t flag) override { LMRX_R140EnableH264(id, flag); }
    void setNoiseReduction(uint16_t id, uint32_t flag) override { LMRX_SetNoiseReduction(id, flag); }
    void setBeamFormerMode(uint16_t id, uint32_t flag) override { LMRX_SetBeamFormerMode(id, flag); }
    // The speed is a whole number of tenths, so 1500.0 is passed as 15000; the caller scales it,
    // nothing is converted here.
    void setSpeedOfSound(uint16_t id, uint32_t tenths) override { LMRX_SetSpeedOfSound(id, tenths); }
    void setRleThreshold(uint16_t id, uint32_t threshold) override { LMRX_SetRLEThreshold(id, threshold); }
    void setVelocimeterMode(uint16_t id, uint32_t first, uint32_t second) override
    {
        LMRX_SetVelocimeterMode(id, first, second);
    }
    void autoHighRangeResolution(uint16_t id, uint32_t flag) override { LMRX_AutoHighRangeResolution(id, flag); }
    void configureChirpMode(uint16_t id, uint32_t mode) override { LMRX_ConfigureChirpMode(id, mode); }
    void autoPingConfig(uint16_t id, float range, int32_t gain, float speedOfSound) override
    {
        // Unlike setSpeedOfSound, the speed is a plain float here, not tenths.
        LMRX_AutoPingConfig(id, range, gain, speedOfSound);
    }
    void setGainBoostParams(uint16_t id, const uint8_t* parameters) override
    {
        // No length goes with the pointer: the caller must supply as many bytes as the library
        // reads.
        LMRX_SetGainBoostParams(id, parameters);
    }
    void setAuxPower(uint16_t id, uint32_t flag) override { LMRX_SetAuxPower(id, flag); }
    void setBeamSpacing(uint16_t id, int32_t mode, float first, float last) override
    {
        LMRX_SetBeamSpacing(id, mode, first, last);
    }
    void setAcousticZoomConfig(uint16_t id, const LmrAcousticZoomConfig& config) override
    {
        LMRX_SetAcousticZoomConfig(id, config);
    }
    void setSaturationFilterOn(uint16_t id, uint32_t on, uint32_t sensitivity, uint32_t level) override
    {
        LMRX_SetSaturationFilterOn(id, on, sensitivity, level);
    }
};

} // namespace

// Hands out the interface type, so callers cannot depend on the class behind it.
LumoraLibrary& sonarLibrary()
{
    // Built at the first call, which C++ guarantees happens once even when threads race for it;
    // later calls return the same object.
    static SonarLibrary library;
    return library;
}

} // namespace console
