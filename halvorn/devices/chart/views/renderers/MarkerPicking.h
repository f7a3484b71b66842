#pragma once
// Which chart marker a click picks: the nearest whose symbol reach covers
// the click, the earlier of equally near ones. The reach is 1.58 times the
// marker's half-width in pixels at every zoom.

#include <QPointF>

#include <vector>

namespace views {

struct MarkerReach {
    QPointF display;     // the marker's display position
    float displaySize;   // half-width of its symbol in pixels
};

// -1 for none. viewScale: display units per pixel.
int pickMarker(const std::vector<MarkerReach>& markers, const QPointF& click, float viewScale);

} // namespace views
