#pragma once
// What the ping configuration asks of the sonar's other components (the
// geometry and its range-table records, the gain objects)
// while it completes a message under its own lock. Each call takes at most
// the peer's own lock, which nests inside the ping configuration's, and
// calls nothing back: a message a peer wants sent is kept by the sonar and
// sent after the ping configuration's lock is released.

#include "config/LmrPingConfig.h"

#include <cstdint>

namespace lmr {

class PingConfigurationPeers {
public:
    virtual ~PingConfigurationPeers() = default;

    // Current models' automatic gain: the percent gain goes to the gain
    // curves and the rescale curve; a raised transmit source level of the
    // pending range-table record falls back to 0.
    virtual void applyAutomaticGain(uint16_t percent) = 0;
    // Current models: row of the gain-boost table to use for the next curves.
    virtual void applyGainBoostRow(int row) = 0;
    // The geometry's patch of the outgoing configuration (uploaded tables in use).
    virtual void applyGeometry(LmrPingConfig& config) = 0;
    // Current models: the gain curves take the configuration's speed of sound,
    // end range and transmit length; true when the sonar's gain tables are ready.
    virtual bool currentModelTablesReady(const LmrPingConfig& config) = 0;
};

} // namespace lmr
