#pragma once
// Registers the acoustic positioning system (type 24) with the device
// factories: its model, client node and plan view, its overlays by their view
// names, and its chart renderers and scene-centre supplier. GUI thread, at start-up.

namespace gui {

void registerPositioningFamily();

} // namespace gui
