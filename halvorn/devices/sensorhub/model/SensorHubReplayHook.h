#pragma once
// The sensor hub's part in the controller's routing: its V4 status, live or replayed.

namespace gui {

void registerSensorHubReplayHook();

} // namespace gui
