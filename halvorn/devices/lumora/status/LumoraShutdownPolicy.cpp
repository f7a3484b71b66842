/*
 * Answers yes only for mode 26 with a successful archive; other modes return before the result is
 * looked at, so nothing is logged.
 */
#include "devices/lumora/status/LumoraShutdownPolicy.h"

#include "logger/Log.h"

namespace gui::lumora {

bool shutdownAfterArchiving(int diverOperationMode, bool archivingSucceeded)
{
    if (diverOperationMode != kShutdownAfterArchivingMode)
        return false;
    if (!archivingSucceeded) {
        SYS_LOG(error) << "Archiving failed: the subsea computer stays on so that its data can be recovered";
    }
    return archivingSucceeded;
}

} // namespace gui::lumora
