#pragma once
// The scanning sonar's part of the program's window: its family with the
// sonar view's renderer, its overlays by their view names, the markers of
// its sonar view and what its renderers ask of the view grid.

namespace views {

void registerMechanicalSonarGui();

} // namespace views
