#pragma once
// A shared device model let go on the thread it lives on (the GUI thread).
// Its last holder may be elsewhere: a family's node keeps its model and ends
// on the console thread, after the device list and the views have let go. A
// model destroyed there would stop its timers from a thread not their own,
// which Qt refuses, and a timer left registered then fires on the freed model.

#include "framework/base/DeviceBase.h"

namespace gui {

// The same model behind a pointer whose last release, on whatever thread,
// hands the model back to its own thread's event loop to be destroyed there.
// Where that thread no longer runs (or is this one) it goes at once.
DeviceBasePtr releasedAtHome(DeviceBasePtr model);

} // namespace gui
