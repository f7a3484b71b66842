#pragma once
// The operating-system services the sonar network uses, gathered so that a
// test can replace any of them.

#include "network/LmrTransport.h"
#include "platform/LmrClock.h"
#include "platform/UsbSerialAdapters.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lmr {

struct LmrPlatform {
    std::shared_ptr<ILmrTransport> transport;
    std::function<std::vector<std::string>()> scanAdapters;
    FtdiEnumerator enumerateFtdi;
    std::shared_ptr<LmrClock> clock;

    // LumoraHal, getifaddrs, libudev and the steady clock.
    static LmrPlatform system();
};

} // namespace lmr
