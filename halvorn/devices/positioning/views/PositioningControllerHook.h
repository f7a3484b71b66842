#pragma once
// Gives each positioning system and acoustic modem the device controller adds
// the controller's device list, and the positioning system the list's and
// nodes' events. Part of the family's registration.

namespace gui {

void registerPositioningControllerHook();

} // namespace gui
