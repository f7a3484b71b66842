#pragma once
// Registers the scanning-sonar model and its client node for device types
// 7, 8, 10 and 26, with what the views add (renderer, default view, panel).

#include "framework/base/DeviceFactory.h"

namespace gui {

// `views`: its renderer, default view and panel makers are kept; the model
// and node makers are this family's.
void registerMechanicalSonarFamily(DeviceFamily views = {});

} // namespace gui
