#pragma once
// Registers the serial compass (type 33) with the device factories: its model and its node.

namespace gui {

void registerCompassFamily();

} // namespace gui
