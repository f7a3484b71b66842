#pragma once
// The compass's part in the controller's routing of replayed records: the
// raw attitude samples of a compass on a sonar's port.

namespace gui {

void registerCompassReplayHook();

} // namespace gui
