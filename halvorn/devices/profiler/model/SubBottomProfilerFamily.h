#pragma once
// Registers the sub-bottom profiler's model and client node for device type 25,
// and its replay hook (the head's replayed V4 replies).

#include "framework/base/DeviceFactory.h"

#include <functional>
#include <memory>

namespace gui {

class DeviceSubBottomProfiler;

// `hookUp` connects each new model to the program's device list and node
// events; `views`: its renderer, default view and panel makers are kept, the
// model and node makers are this family's.
void registerSubBottomProfilerFamily(std::function<void(const std::shared_ptr<DeviceSubBottomProfiler>&)> hookUp = {},
                                     DeviceFamily views = {});

} // namespace gui
