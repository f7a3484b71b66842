#pragma once

#include <cstdint>

namespace lmr {

// How long a hub's serial command waits for its acknowledgement and how
// often it is sent before the hub gives up.
struct HubTimings {
    uint32_t acknowledgmentWaitMs = 20;
    int sendAttempts = 50;
};

} // namespace lmr
