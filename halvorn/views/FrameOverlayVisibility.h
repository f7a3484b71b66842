#pragma once
// Showing and hiding a frame's overlays as a group. An overlay that controls
// its own visibility (dynamic property "controlsOwnVisibility" true on its
// frame or its view) is left to itself.

namespace views {

class ViewFrame;

// At least one overlay of the frame is visible and does not control its own visibility.
bool overlaysShown(const ViewFrame& frame);
// Shows or hides every overlay of the frame that does not control its own visibility.
void showOverlays(ViewFrame& frame, bool show);

} // namespace views
