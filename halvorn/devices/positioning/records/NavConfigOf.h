#pragma once
// The processing configuration that goes to the back end, made from the
// device's persisted settings and its offline flag (which is not persisted).

#include "application/records/DeviceRecords.h"
#include "devicesettings/ZephalNavSettings.h"

namespace positioning {

Processor::NavConfig navConfigOf(const devset::DeviceZephalNavSettings& settings, bool offline);

// The unit numbers 0-16 of the selection, as 17 flags.
std::array<bool, 17> selectedUnits(const std::set<std::uint16_t>& ids);

} // namespace positioning
