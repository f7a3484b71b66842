#pragma once
// Registers the 3-D scene device: its model (bound to the program's device
// list), its view in the grid (also by the layout name "3D_scene_widget")
// and its properties panel.

namespace gui {

void registerSceneFamily();

} // namespace gui
