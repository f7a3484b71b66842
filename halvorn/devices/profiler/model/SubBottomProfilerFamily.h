#pragma once
// Registers the sub-bottom profiler's model and client node for device type 25.

#include "devices/base/DeviceFactory.h"

namespace gui {

// `views`: its renderer, default view and panel makers are kept; the model
// and node makers are this family's.
void registerSubBottomProfilerFamily(DeviceFamily views = {});

} // namespace gui
