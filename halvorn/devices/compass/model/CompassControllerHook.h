#pragma once
// Gives each compass the device controller adds its lookup of port numbers.
// Part of the family's registration.

namespace gui {

void registerCompassControllerHook();

} // namespace gui
