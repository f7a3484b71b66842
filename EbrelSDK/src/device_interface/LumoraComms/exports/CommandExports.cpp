// LMRX_* functions that send the generic device commands and flash requests.
#include "LumoraComms/LumoraComms.h"

#include "exports/NetworkInstance.h"

using lmr::CLmrSonar;
using lmr::theNetwork;
using lmr::withSonar;

namespace {

bool productionMode() { return theNetwork().softwareMode() == 3; }

template <typename Fn>
uint32_t sendCommand(uint32_t id, Fn&& fn)
{
    return withSonar(id, [&](CLmrSonar& s) {
        fn(s);
        return 1;
    });
}

} // namespace

LMR_EXPORT uint32_t LMRX_SendLumoraStayAlive(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) { s.SendStayAlive(); });
}

LMR_EXPORT uint32_t LMRX_RebootSonar(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) { s.Reboot(0); });
}

LMR_EXPORT uint32_t LMRX_RebootIntoBootloader(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) { s.Reboot(1); });
}

LMR_EXPORT uint32_t LMRX_InhibitSonarReboot(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) {
        if (productionMode())
            s.InhibitReboot();
    });
}

LMR_EXPORT uint32_t LMRX_CommandPOST(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) { s.CommandPOST(); });
}

LMR_EXPORT uint32_t LMRX_CommandProductionTest(uint32_t id, uint32_t flag, uint32_t a, uint32_t b)
{
    return sendCommand(id, [=](CLmrSonar& s) {
        if (productionMode())
            s.CommandProductionTest(flag != 0, a, b);
    });
}

LMR_EXPORT uint32_t LMRX_AbortProductionTest(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) { s.AbortProductionTest(); });
}

LMR_EXPORT uint32_t LMRX_RequestTestResult(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) { s.RequestTestResult(); });
}

LMR_EXPORT uint32_t LMRX_RequestDiagnosticInfo(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) { s.RequestDiagnosticInfo(); });
}

LMR_EXPORT uint32_t LMRX_RequestRetry(uint32_t id, uint32_t requestType, uint32_t firstLine, uint32_t count)
{
    return withSonar(id, [=](CLmrSonar& s) -> uint32_t {
        const auto type = static_cast<uint16_t>(requestType);
        if (type > 2)
            return 1;
        return s.RequestRetry(type, static_cast<uint16_t>(firstLine), static_cast<uint16_t>(count), false) ? 1 : 0;
    });
}

LMR_EXPORT uint32_t LMRX_SendResetMaxTempsCommand(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) { s.SendResetMaxTemps(); });
}

LMR_EXPORT uint32_t LMRX_ProgramSonarID(uint32_t id, uint32_t newId, uint32_t flag)
{
    return sendCommand(id, [=](CLmrSonar& s) {
        if (productionMode())
            s.ProgramDeviceID(static_cast<uint16_t>(newId), flag);
    });
}

LMR_EXPORT uint32_t LMRX_ReadFlashInfoBlock(uint32_t id, uint32_t block)
{
    return sendCommand(id, [=](CLmrSonar& s) { s.ReadFlashInfoBlock(static_cast<uint16_t>(block)); });
}

LMR_EXPORT uint32_t LMRX_ReadFromFlash(uint32_t id, uint32_t address)
{
    return sendCommand(id, [=](CLmrSonar& s) { s.ReadFromFlash(address); });
}

LMR_EXPORT uint32_t LMRX_WriteToFlash(uint32_t id, uint32_t address, uint32_t verify, const uint8_t* data)
{
    return withSonar(id, [=](CLmrSonar& s) { return s.WriteToFlash(address, verify != 0, data) ? 1 : 0; });
}

LMR_EXPORT uint32_t LMRX_AbortFPGAProgramming(uint32_t id)
{
    return sendCommand(id, [](CLmrSonar& s) {
        if (productionMode())
            s.AbortProgramming();
    });
}
