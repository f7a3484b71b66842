#pragma once
// Faults of a simulated sonar's flash, installed as the simulator's command
// handler: the read-back of chosen flash writes comes back with some bytes
// changed, as if the flash had not taken them. Everything else is answered
// by the simulator itself.

#include "sonarsim/SonarSimulator.h"

#include <cstdint>
#include <memory>

namespace sonarsim {

struct ReadBackCorruption {
    uint16_t deviceId = 0;
    // Which flash writes of the device (counted from 1) come back changed;
    // 0 changes every write from `firstWrite` on.
    unsigned firstWrite = 1;
    unsigned writes = 1;
    unsigned changedBytes = 3;
};

// The handler keeps its own count of writes; the flash keeps what was sent.
SonarSimulator::CommandHandler corruptFlashReadBack(SonarSimulator& simulator, ReadBackCorruption corruption);

} // namespace sonarsim
