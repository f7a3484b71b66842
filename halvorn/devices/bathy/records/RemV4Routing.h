#pragma once
// The routing of the bathymetric sensor's four data outputs (or, in its
// first entry alone, its barometer input): the node id and the four entries
// as the panel edits them. The 296-byte block its node sends is made from it.

#include "application/records/DeviceRecords.h"

#include <QMetaType>

#include <array>
#include <cstdint>

namespace bathy {

struct RemV4Routing {
    std::uint8_t nodeId = 40;
    std::array<RuzI4Viz::RemV4OutputConfig, 4> entries{};
};

} // namespace bathy

Q_DECLARE_METATYPE(bathy::RemV4Routing)
