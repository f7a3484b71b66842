#pragma once
// Live data packets as the host receives them.

#include "Magrelay/IMfmXsens.h"
#include "MagrelayKit/DataPacket.h"

#include <vector>

namespace magrelay {

XsensOrientationRecord makeOrientationRecord(const kit::DataPacket& packet);

// Hands every packet that carries an orientation to the host, as a record.
void deliverOrientations(IMfmXsens& host, unsigned int deviceNumber, const std::vector<kit::DataPacket>& packets);

} // namespace magrelay
