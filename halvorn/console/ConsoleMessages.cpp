/*
 * Sorts message types for routing by two independent tests: MsgSonarStatus passes both,
 * MsgDeviceStatus and MsgDecodedReply are broadcast only, and an unlisted type such as
 * MsgVideoFrame fails both.
 */
#include "console/ConsoleMessages.h"

namespace console {

bool isRecordable(uint32_t type)
{
    switch (type) {
    case MsgSonarStatus:
    case MsgTargetImage:
    case MsgV4Data:
    case MsgV4Reply:
    case MsgNavigationReply:
    case MsgSonarImage:
    case MsgRecordedSonarData:
    case MsgRecordedV4Data:
    case MsgNavigationRecord:
        return true;
    default:
        return false;
    }
}

bool isBroadcast(uint32_t type)
{
    return type == MsgSonarStatus || type == MsgDeviceStatus || type == MsgDecodedReply;
}

} // namespace console
