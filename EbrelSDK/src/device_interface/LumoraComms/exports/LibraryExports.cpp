// The library-wide LMR_* functions.
#include "LumoraComms/LumoraComms.h"

#include "exports/NetworkInstance.h"
#include "network/SoftwareMode.h"
#include "platform/VersionText.h"

#include <cstring>

using lmr::theNetwork;

// Starts, stops and sets up the one network object of the process, and reports the library's
// version texts. Starting initialises the network and then looks up the given sonar, which creates
// it when new; its 1 means that Init succeeded, even if no sonar came back. The callback setters
// hand their function on to the network and return what it answers.
LMR_EXPORT uint32_t LMR_StartLumoraNetworkWithResult(uint32_t sonarId)
{
    if (!theNetwork().Init())
        return 0;
    theNetwork().GetSonar(static_cast<uint16_t>(sonarId));
    return 1;
}

LMR_EXPORT uint32_t LMR_StopLumoraNetwork()
{
    theNetwork().Stop();
    // The result is 0 on every call, while a 0 from the start function means failure.
    return 0;
}

LMR_EXPORT int32_t LMR_SetLumoraSoftwareMode(const char* name)
{
    // The host gets back the number made from the name. Mode 3 is the one that lets the firmware
    // functions program, check and abort.
    const int32_t mode = lmr::softwareModeFromName(name);
    theNetwork().setSoftwareMode(mode);
    return mode;
}

LMR_EXPORT uint32_t LMR_SetHandlerFunction(LmrHandlerFunction handler)
{
    return theNetwork().SetHandlerFunction(handler);
}

LMR_EXPORT LmrProgressFunction LMR_SetProgressFunction(LmrProgressFunction callback)
{
    return theNetwork().setProgressFunction(callback);
}

LMR_EXPORT LmrRollSyncFunction LMR_SetRollSyncFunction(LmrRollSyncFunction callback)
{
    return theNetwork().setRollSyncFunction(callback);
}

LMR_EXPORT LmrSectorAngleSyncFunction LMR_SetSectorAngleSyncFunction(LmrSectorAngleSyncFunction callback)
{
    return theNetwork().setSectorAngleSyncFunction(callback);
}

LMR_EXPORT LmrTimeSyncFunction LMR_SetTimeSyncFunction(LmrTimeSyncFunction callback)
{
    return theNetwork().setTimeSyncFunction(callback);
}

LMR_EXPORT uint8_t LMR_SetActiveRollCorrection(uint8_t flag)
{
    theNetwork().setActiveRollCorrection(flag);
    // Echoes the flag passed in, not the previous setting.
    return flag;
}

LMR_EXPORT void LMR_ResetInternalCounters()
{
    theNetwork().ResetCounters();
}

LMR_EXPORT uint8_t LMR_GetDLLLinkVersionNumber()
{
    return static_cast<uint8_t>(theNetwork().linkVersion());
}

LMR_EXPORT uint32_t LMR_GetVNumString(char* buffer, uint32_t length)
{
    // A null buffer is accepted and nothing is copied. The result is the length passed in, on this
    // path as on the others, so it is no count of copied characters.
    if (!buffer)
        return length;
    const std::string& text = theNetwork().versionNumberText();
    if (length < text.size()) {
        buffer[0] = 0;
        return length;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return length;
}

LMR_EXPORT uint32_t LMR_GetVNumStringLen()
{
    return static_cast<uint32_t>(theNetwork().versionNumberText().size());
}

LMR_EXPORT void LMR_GetVString(char* buffer, uint32_t length)
{
    if (!buffer)
        return;
    const std::string text = lmr::versionText(theNetwork().versionNumberText());
    if (length < text.size()) {
        buffer[0] = 0;
        return;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

LMR_EXPORT uint32_t LMR_GetVStringLen()
{
    // Builds the text again in the same way as LMR_GetVString, so both must keep using the same
    // source.
    return static_cast<uint32_t>(lmr::versionText(theNetwork().versionNumberText()).size());
}

LMR_EXPORT uint32_t LMR_FindMatchingPcAdaptor(uint32_t, uint32_t, uint32_t value3, uint32_t value4)
{
    return value3 != 0 && value4 != 0 ? 1 : 0;
}
