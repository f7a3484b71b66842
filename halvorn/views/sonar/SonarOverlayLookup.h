#pragma once
// Looking up overlay frames from inside a view.

class QObject;

namespace views {

class ViewFrame;

// The first overlay frame, of a frame enclosing start (nearest first), whose
// view's class has that name (with or without its namespace).
ViewFrame* findEnclosingOverlayFrame(const QObject* start, const char* className);
// At least one visible overlay of the frame that does not control its own
// visibility (dynamic property "controlsOwnVisibility").
bool overlaysShown(const ViewFrame& frame);

} // namespace views
