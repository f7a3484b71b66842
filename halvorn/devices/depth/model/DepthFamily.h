#pragma once
// Registers the pressure/depth sensor's model, node, settings panel and read-out for its
// device type (58), and the read-out by its layout name.

namespace gui {

void registerDepthFamily();

} // namespace gui
