// LMRX_* functions of the head queries, stored flags, sonar-specific
// commands, serial rates, VDSL line profile and main port.
#include "LumoraComms/LumoraComms.h"

#include "exports/NetworkInstance.h"
#include "transport/LockOrder.h"
#include "commands/VdslProfile.h"

#include <mutex>
#include <string>

using lmr::CLmrSonar;
using lmr::flag8;
using lmr::theNetwork;
using lmr::withSonar;

namespace {

template <typename Fn>
uint32_t sendCommand(uint32_t id, Fn&& fn)
{
    return withSonar(id, [&](CLmrSonar& s) {
        fn(s);
        return 1;
    });
}

} // namespace

// ---- head queries and stored flags ----

LMR_EXPORT uint32_t LMRX_GetLumoraAperture(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) { return s.GetLumoraAperture(); });
}

LMR_EXPORT double LMRX_GetRxIES(uint32_t id)
{
    const auto sonar = theNetwork().GetSonar(static_cast<uint16_t>(id));
    return sonar ? sonar->GetRxIES() : 0.0;
}

LMR_EXPORT uint32_t LMRX_GetRxNumChans(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) { return s.GetRxNumChans(); });
}

LMR_EXPORT uint32_t LMRX_SetTXSourceLevel(uint32_t id, int32_t level)
{
    return withSonar(id, [level](CLmrSonar& s) {
        return static_cast<uint16_t>(s.SetTXSourceLevel(static_cast<int16_t>(level)));
    });
}

LMR_EXPORT uint32_t LMRX_GetTXSourceLevel(uint32_t id)
{
    const auto sonar = theNetwork().GetSonar(static_cast<uint16_t>(id));
    return sonar ? static_cast<uint32_t>(static_cast<int32_t>(sonar->GetTXSourceLevel())) : 1u;
}

LMR_EXPORT uint32_t LMRX_SetHigherFrameRateinLFMode(uint32_t id, uint32_t flag)
{
    return sendCommand(id, [flag](CLmrSonar& s) { s.setHigherFrameRateInLowFrequency(static_cast<uint8_t>(flag)); });
}

LMR_EXPORT uint32_t LMRX_SetFixedDecimation(uint32_t id, uint32_t value)
{
    return sendCommand(id, [value](CLmrSonar& s) { s.SetFixedDecimation(static_cast<uint8_t>(value)); });
}

LMR_EXPORT uint32_t LMRX_R165SetForceRetry(uint32_t id, uint32_t flag)
{
    return withSonar(id, [flag](CLmrSonar& s) {
        s.setRetryEnabled(flag8(flag));
        return static_cast<uint8_t>(flag);
    });
}

LMR_EXPORT uint32_t LMRX_R165SetExternalTTLFlag(uint32_t id, uint32_t flag)
{
    return withSonar(id, [flag](CLmrSonar& s) { return s.settings().externalTrigger28 = static_cast<uint8_t>(flag); });
}

LMR_EXPORT uint32_t LMRX_R165SetSectorBitmask(uint32_t id, uint32_t mask)
{
    return withSonar(id, [mask](CLmrSonar& s) { return s.settings().sectorMask28 = static_cast<uint8_t>(mask); });
}

LMR_EXPORT uint32_t LMRX_R165SetSimultaneourFlag(uint32_t id, uint32_t flag)
{
    return withSonar(id, [flag](CLmrSonar& s) { return s.settings().simultaneous28 = static_cast<uint8_t>(flag); });
}

LMR_EXPORT uint32_t LMRX_R140EnableH264(uint32_t id, uint32_t flag)
{
    return withSonar(id, [flag](CLmrSonar& s) { return s.EnableH264(static_cast<uint8_t>(flag8(flag))); });
}

LMR_EXPORT uint32_t LMRX_SetNoiseReduction(uint32_t id, uint32_t flag)
{
    return withSonar(id, [flag](CLmrSonar& s) { return s.SetNoiseReduction(flag8(flag)); });
}

LMR_EXPORT uint32_t LMRX_SetBeamFormerMode(uint32_t id, uint32_t flag)
{
    return withSonar(id, [flag](CLmrSonar& s) { return s.SetBeamFormerMode(flag8(flag)); });
}

// ---- sonar-specific commands ----

LMR_EXPORT uint32_t LMRX_BroadCastFlashLed(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) { s.BroadCastFlashLed(); });
}

LMR_EXPORT uint32_t LMRX_SetDABoardPowerOff(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) { s.SetDABoardPowerOff(); });
}

LMR_EXPORT uint32_t LMRX_SendGPIOReadCommand(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) { s.SendGPIORead(); });
}

LMR_EXPORT uint32_t LMRX_SendGPOWriteCommand(uint32_t id, uint32_t a, uint32_t kind, uint32_t b)
{
    return sendCommand(id, [=](CLmrSonar& s) { s.SendGPOWriteCommand(a, kind, b); });
}

LMR_EXPORT uint32_t LMRX_SendTxDriveGPICommand(uint32_t id, uint32_t value)
{
    return sendCommand(id, [value](CLmrSonar& s) { s.SendTxDriveGPI(static_cast<uint16_t>(value)); });
}

LMR_EXPORT uint32_t LMRX_SendSACPhaseFilterCoefficients(uint32_t id, uint32_t value)
{
    return sendCommand(id, [value](CLmrSonar& s) { s.SendSACPhaseFilterCoefficients(static_cast<uint8_t>(value)); });
}

LMR_EXPORT uint32_t LMRX_ProgramVelocimeterCoeffs(uint32_t id, uint32_t a, uint32_t b)
{
    return sendCommand(id, [=](CLmrSonar& s) { s.ProgramVelocimeterCoeffs(a, b); });
}

LMR_EXPORT uint32_t LMRX_SetFixedFWGain(uint32_t id, uint32_t gain)
{
    return withSonar(id, [gain](CLmrSonar& s) { return s.SetFixedFWGain(gain); });
}

// ---- serial rates, VDSL and the main port ----

LMR_EXPORT uint32_t LMRX_SetSerialRS232BaudRate(uint32_t id, uint32_t port, uint32_t baud)
{
    return sendCommand(id, [=](CLmrSonar& s) {
        if (port <= 1)
            s.SetSerialRS232BaudRate(static_cast<uint8_t>(port), baud);
    });
}

LMR_EXPORT uint32_t LMRX_SetNetworkRS232BaudRate(uint32_t id, uint32_t baud)
{
    return sendCommand(id, [baud](CLmrSonar& s) { s.SetNetworkRS232BaudRate(baud); });
}

LMR_EXPORT uint32_t LMRX_SetVDSLSetting(uint32_t id, uint32_t setting)
{
    return withSonar(id, [setting](CLmrSonar& s) -> uint32_t {
        const auto value = static_cast<uint16_t>(setting);
        if (value > lmr::commands::HighestVdslSetting)
            return 1;
        s.SetVDSLSetting(value);
        return s.vdslSetting();
    });
}

LMR_EXPORT uint32_t LMRX_GetVDSLSetting(uint32_t id)
{
    return withSonar(id, [](CLmrSonar& s) { return s.vdslSetting(); });
}

LMR_EXPORT uint32_t LMRX_ConfigureMainPort(uint32_t id, uint32_t a, uint32_t b, uint32_t c, const char* portName)
{
    // One configuration of a sonar's main port at a time is the sonar's own
    // main-port lock; no lock is held here, since the configuration may
    // close a line, which waits for a delivery of that line under way.
    const std::string name = portName ? std::string(portName) : std::string();
    std::shared_ptr<CLmrSonar> sonar;
    if ((id & 0xFFF0) == 0xFFF0)
        sonar = theNetwork().FindSonarByPortName(name);
    if (!sonar)
        sonar = theNetwork().GetSonar(static_cast<uint16_t>(id));
    if (!sonar)
        return 0;
    return sonar->ConfigureMainPort(static_cast<uint8_t>(a), static_cast<uint8_t>(b), c, name) ? 1u : 0u;
}
