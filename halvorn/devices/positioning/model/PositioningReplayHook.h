#pragma once
// The positioning system's and the acoustic modem's part in the controller's
// routing: the navigation hub's replayed records and the units' V4 status.

namespace gui {

void registerPositioningReplayHook();

} // namespace gui
