#pragma once
// The scanning sonar's part in the controller's routing of replayed records:
// its head's replies, the navigation hub's fixes, the other sensors' position
// and heading, and its V4 status.

namespace gui {

void registerMechanicalSonarReplayHook();

} // namespace gui
