/*
 * Binds the real HAL transport, adapter scan, FTDI enumerator and steady clock into one platform
 * value.
 */
#include "network/LmrPlatform.h"

#include "platform/AdapterList.h"

namespace lmr {

LmrPlatform LmrPlatform::system()
{
    LmrPlatform platform;
    platform.transport = makeHalTransport();
    platform.scanAdapters = &lmr::scanAdapters;
    platform.enumerateFtdi = &EnumerateFTDIDevices;
    platform.clock = LmrClock::steady();
    return platform;
}

} // namespace lmr
