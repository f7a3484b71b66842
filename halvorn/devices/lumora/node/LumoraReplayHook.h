#pragma once
// The imaging sonar's part in the controller's routing of replayed frames,
// its own compass, other sensors' records and the heads' status records.

namespace gui {

void registerLumoraReplayHook();

} // namespace gui
