#pragma once
// The profiler's view, its overlays and renderer, as the view framework
// makes them by name; the returned makers go with the profiler's family.

#include "devices/base/DeviceFactory.h"

namespace gui {

DeviceFamily registerSubBottomProfilerViews();

} // namespace gui
