#pragma once
// The camera's part in the controller's routing of replayed records: its
// recorded frames, and the position and heading of the other sensors.

namespace gui {

void registerCameraReplayHook();

} // namespace gui
