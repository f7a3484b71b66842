/*
 * Holds the rules by which a head command is accepted: whether its code needs a block, and which
 * length fields fit that code. The two profiler functions do the same for the other head, and a
 * caller needs both answers of one pair.
 */
#include "console/devices/mechanical/records/HeadCommands.h"

#include "console/devices/mechanical/records/HeadBlockLayouts.h"

namespace mechsonar {

// Unknown codes also give true, so this answer doesn't show that a command exists; the length
// check refuses those.
bool commandCarriesBlock(std::uint8_t command)
{
    switch (command) {
    case CmdReboot:
    case CmdCancelFirmware:
    case CmdZoomOff:
    case CmdOnline:
    case CmdOffline:
        return false;
    default:
        return true;
    }
}

bool commandLengthFits(std::uint8_t command, std::uint16_t length)
{
    switch (command) {
    case CmdUserConfig: return length == kSonUserCfgSize || length == kDigSonUserCfgSize;
    case CmdUpdateFirmware: return length == sizeof(FirmwareRequestBlock);
    case CmdParams: return length == kParamsBInfoSize;
    case CmdGain: return length == kGainBInfoSize;
    case CmdZoomOn: return length == kZoomParamsInfoSize;
    case CmdAuxPort: return length == sizeof(SonarAuxConfigBlock);
    case CmdNodeChange: return length == sizeof(NodeChangeBlock);
    case CmdSonarConfig: return length == sizeof(SonarConfigBlock);
    case CmdBaudChanged: return length == sizeof(std::uint32_t);
    case CmdReboot:
    case CmdCancelFirmware:
    case CmdZoomOff:
    case CmdOnline:
    case CmdOffline:
        return length == kNoBlockLength;
    default:
        return false;
    }
}

// The query must be excluded first, as commandCarriesBlock gives true for code 19 and a query
// without data would then be refused.
bool profilerCommandCarriesBlock(std::uint8_t command)
{
    return command != CmdQueryUserConfig && commandCarriesBlock(command);
}

// Here a 216-byte user block fits and 238 does not, zoom and baud commands are unknown, and the
// query needs length 0, not 8.
bool profilerCommandLengthFits(std::uint8_t command, std::uint16_t length)
{
    switch (command) {
    case CmdUserConfig: return length == kSonUserCfgSize || length == kProfilerDigitalUserBlockSize;
    case CmdUpdateFirmware: return length == sizeof(FirmwareRequestBlock);
    case CmdParams: return length == kParamsBInfoSize;
    case CmdGain: return length == kGainBInfoSize;
    case CmdAuxPort: return length == sizeof(SonarAuxConfigBlock);
    case CmdNodeChange: return length == sizeof(NodeChangeBlock);
    case CmdSonarConfig: return length == sizeof(SonarConfigBlock);
    case CmdQueryUserConfig: return length == kQueryUserConfigLength;
    case CmdReboot:
    case CmdCancelFirmware:
    case CmdOnline:
    case CmdOffline:
        return length == kNoBlockLength;
    default:
        return false;
    }
}

} // namespace mechsonar
