#pragma once
// Registers the GPS receiver (type 34) with the device factories: its model and its node.

namespace gui {

void registerGpsFamily();

} // namespace gui
