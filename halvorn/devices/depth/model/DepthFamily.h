#pragma once
// Registers the pressure/depth sensor's model and node for its device type (58).

namespace gui {

void registerDepthFamily();

} // namespace gui
