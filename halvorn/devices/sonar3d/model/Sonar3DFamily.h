#pragma once
// Registers the 3-D sonar's model, node and properties panel for its device
// type (62), and its view by type and by its layout name.

namespace gui {

void registerSonar3DFamily();

} // namespace gui
