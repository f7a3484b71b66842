#pragma once
// Registers with the factories the device families this framework builds
// itself: the annotation and global pseudo-devices, the sensor hub, and the imaging-sonar
// stand-ins until that family registers its own. Call once at start-up,
// before devices are created; GUI thread.

namespace gui {

void registerFrameworkFamilies();

} // namespace gui
