#pragma once
// Whether a frame shows its overlays.

class QObject;

namespace views {

class ViewFrame;

// At least one visible overlay of the frame that does not control its own
// visibility (dynamic property "controlsOwnVisibility").
bool overlaysShown(const ViewFrame& frame);

} // namespace views
