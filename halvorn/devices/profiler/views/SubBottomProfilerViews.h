#pragma once
// The profiler's view and its overlays, as the view framework makes them by
// name; the returned default-view maker goes with the profiler's family.

#include "framework/base/DeviceFactory.h"

namespace gui {

DeviceFamily registerSubBottomProfilerViews();

} // namespace gui
