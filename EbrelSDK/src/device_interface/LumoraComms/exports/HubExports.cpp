// The LMRHUB_* functions: thin entry points over one hub object each.
#include "LumoraComms/LmrHubExports.h"

#include "exports/NetworkInstance.h"
#include "firmware/FirmwareProgrammer.h"
#include "hub/LmrHub.h"

using lmr::CLmrHub;
using lmr::theNetwork;

namespace {

// Runs fn on the hub of the id (created when new); 0 without a hub.
template <typename Fn>
uint32_t withHub(uint32_t id, Fn&& fn)
{
    // Only the low 16 bits of the id pick the hub, so 65537 addresses hub 1.
    const auto hub = theNetwork().GetHub(static_cast<uint16_t>(id));
    return hub ? static_cast<uint32_t>(fn(*hub)) : 0u;
}

// For hub calls without a result of their own. A 1 means that a hub was found and fn ran, not that
// the device carried anything out.
template <typename Fn>
uint32_t command(uint32_t id, Fn&& fn)
{
    return withHub(id, [&](CLmrHub& h) {
        fn(h);
        return 1;
    });
}

// The mode is tested inside command, so the result is still 1 when the hub is not in production
// mode and fn was skipped.
template <typename Fn>
uint32_t productionCommand(uint32_t id, Fn&& fn)
{
    return command(id, [&](CLmrHub& h) {
        if (h.productionMode())
            fn(h);
    });
}

// Cuts a host value to its low 8 bits: 256 becomes 0.
uint8_t octet(uint32_t value) { return static_cast<uint8_t>(value); }

} // namespace

LMR_EXPORT uint32_t LMRHUB_GetHubs(uint16_t* ids)
{
    return theNetwork().GetHubIds(ids);
}

LMR_EXPORT uint32_t LMRHUB_DeleteDeviceID(uint32_t id)
{
    // Goes to the network directly, because withHub would first create a hub for an unknown id
    // only to have it deleted.
    return theNetwork().DeleteHub(static_cast<uint16_t>(id));
}

LMR_EXPORT LmrHandlerFunction LMRHUB_SetHandlerFunction(LmrHandlerFunction handler)
{
    theNetwork().SetHubHandlerFunction(handler);
    // Hands back the handler just passed in, not the one it replaces.
    return handler;
}

LMR_EXPORT uint32_t LMRHUB_GetDeviceName(uint32_t id, char* buffer, int32_t length)
{
    return command(id, [=](CLmrHub& h) { h.GetDeviceName(buffer, length); });
}

LMR_EXPORT uint32_t LMRHUB_GetHubLinkVersionNumber(uint32_t id)
{
    return withHub(id, [](CLmrHub& h) { return h.linkVersion(); });
}

LMR_EXPORT uint32_t LMRHUB_SetHubType(uint32_t id, uint32_t kind)
{
    return command(id, [=](CLmrHub& h) { h.SetHubType(static_cast<int32_t>(kind)); });
}

LMR_EXPORT uint32_t LMRHUB_ConfigPort(uint32_t id, uint32_t port, uint32_t baudIndex, uint32_t dataFormat,
                                      uint32_t settingA, uint32_t stopBits, uint32_t settingB)
{
    return withHub(id, [=](CLmrHub& h) {
        // The settings are stored first and SendPortConfig then takes only the port, so swapping
        // the two would send the earlier settings. The five bytes have the same type, so their
        // order in the braces is the only thing that tells them apart.
        h.ConfigPort(port, {octet(baudIndex), octet(dataFormat), octet(settingA), octet(stopBits), octet(settingB)});
        return h.SendPortConfig(port) ? 1 : 0;
    });
}

LMR_EXPORT uint32_t LMRHUB_SendSerialCommand(uint32_t id, uint32_t port, uint32_t count, const uint8_t* data)
{
    return withHub(id, [=](CLmrHub& h) {
        const auto length = static_cast<uint16_t>(count);
        // Data over the limit is not sent, yet the result is 1. A 0 is left for a missing hub or a
        // send that the hub reports as failed.
        if (length > lmr::hubwire::MaximumSerialData)
            return 1;
        return h.SendSerialCommand(port, length, data) ? 1 : 0;
    });
}

LMR_EXPORT uint32_t LMRHUB_CommandLEDTest(uint32_t id, uint32_t pattern)
{
    return withHub(id, [=](CLmrHub& h) { return h.CommandLEDTest(pattern) ? 1 : 0; });
}

LMR_EXPORT uint32_t LMRHUB_SetSurveyNetworkEnable(uint32_t id, uint32_t mode)
{
    return withHub(id, [=](CLmrHub& h) { return h.SetSurveyNetworkMode(static_cast<uint16_t>(mode)); });
}

LMR_EXPORT uint32_t LMRHUB_SendHubStayAlive(uint32_t id)
{
    return command(id, [](CLmrHub& h) { h.SendStayAlive(); });
}

LMR_EXPORT uint32_t LMRHUB_RebootHub(uint32_t id)
{
    // The argument picks the kind of reboot: 0 here, 1 for the bootloader.
    return command(id, [](CLmrHub& h) { h.Reboot(0); });
}

LMR_EXPORT uint32_t LMRHUB_RebootIntoBootloader(uint32_t id)
{
    return command(id, [](CLmrHub& h) { h.Reboot(1); });
}

LMR_EXPORT uint32_t LMRHUB_InhibitDeviceReboot(uint32_t id)
{
    return productionCommand(id, [](CLmrHub& h) { h.InhibitReboot(); });
}

LMR_EXPORT uint32_t LMRHUB_RequestDiagnosticInfo(uint32_t id)
{
    return command(id, [](CLmrHub& h) { h.RequestDiagnosticInfo(); });
}

LMR_EXPORT uint32_t LMRHUB_RequestTestResult(uint32_t id)
{
    return command(id, [](CLmrHub& h) { h.RequestTestResult(); });
}

LMR_EXPORT uint32_t LMRHUB_SendResetMaxTempsCommand(uint32_t id)
{
    return command(id, [](CLmrHub& h) { h.SendResetMaxTemps(); });
}

LMR_EXPORT uint32_t LMRHUB_CommandProductionTest(uint32_t id, uint32_t flag, uint32_t a, uint32_t b)
{
    // Starting a test needs production mode, but LMRHUB_AbortProductionTest does not, so a test
    // can still be stopped after the mode has changed.
    return productionCommand(id, [=](CLmrHub& h) { h.CommandProductionTest(flag != 0, a, b); });
}

LMR_EXPORT uint32_t LMRHUB_AbortProductionTest(uint32_t id)
{
    return command(id, [](CLmrHub& h) { h.AbortProductionTest(); });
}

LMR_EXPORT uint32_t LMRHUB_RequestRetry(uint32_t id, uint32_t requestType, uint32_t firstLine)
{
    // Hubs take only request type 8, with no line count: nothing goes out
    // (see the retry request's rules); the result says so.
    return withHub(id, [=](CLmrHub& h) -> uint32_t {
        // Other request types end here with 1 and never reach the hub. For type 8 the hub's answer
        // decides between 1 and 0.
        if (static_cast<uint16_t>(requestType) != 8)
            return 1;
        return h.RequestRetry(8, static_cast<uint16_t>(firstLine), 0, false) ? 1 : 0;
    });
}

LMR_EXPORT uint32_t LMRHUB_SetAltDeviceIPAddress(uint32_t id, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                                 uint32_t m1, uint32_t m2, uint32_t m3, uint32_t m4)
{
    return command(id, [=](CLmrHub& h) {
        // The last two arguments are fixed at 0; the hub functions have no variant that lets the
        // host choose them.
        h.SetAltIPAddress(octet(a1), octet(a2), octet(a3), octet(a4), octet(m1), octet(m2), octet(m3), octet(m4), 0, 0);
    });
}

LMR_EXPORT uint32_t LMRHUB_GetAltDeviceIPAddress(uint32_t id, uint8_t* a1, uint8_t* a2, uint8_t* a3, uint8_t* a4,
                                                 uint8_t* m1, uint8_t* m2, uint8_t* m3, uint8_t* m4)
{
    return command(id, [=](CLmrHub& h) { h.GetAltIPAddress(a1, a2, a3, a4, m1, m2, m3, m4); });
}

LMR_EXPORT uint32_t LMRHUB_UseAltDeviceIPAddress(uint32_t id, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                                 uint32_t m1, uint32_t m2, uint32_t m3, uint32_t m4)
{
    return withHub(id, [=](CLmrHub& h) {
        // Uses withHub rather than command, so that the hub's own answer reaches the host.
        return h.UseAltIPAddress(octet(a1), octet(a2), octet(a3), octet(a4), octet(m1), octet(m2), octet(m3),
                                 octet(m4));
    });
}

LMR_EXPORT uint32_t LMRHUB_TxToAltIPAddress(uint32_t id, uint32_t flag)
{
    // Any nonzero flag is passed on as 1, including one with only high bits set.
    return withHub(id, [=](CLmrHub& h) { return h.TxToAltIPAddress(flag != 0 ? 1 : 0); });
}

LMR_EXPORT uint32_t LMRHUB_ProgramDeviceID(uint32_t id, uint32_t newId)
{
    // Outside production mode the id stays as it is, although the result is 1.
    return productionCommand(id, [=](CLmrHub& h) { h.ProgramDeviceID(static_cast<uint16_t>(newId), 0); });
}

LMR_EXPORT uint32_t LMRHUB_ProgramFPGA(uint32_t id, const char* path, const char* blockName)
{
    return productionCommand(id, [=](CLmrHub& h) {
        // A missing path or block name skips the programming without changing the result. The
        // destination is fixed at 0, while LMRX_ProgramFPGA takes it from the host.
        if (path && blockName)
            h.programmer().ProgramFPGA(path, blockName, 0);
    });
}

LMR_EXPORT uint32_t LMRHUB_AbortFPGAProgramming(uint32_t id)
{
    // The abort depends on production mode as well. If the mode is left while programming runs,
    // this call does nothing and returns 1.
    return productionCommand(id, [](CLmrHub& h) { h.AbortProgramming(); });
}
