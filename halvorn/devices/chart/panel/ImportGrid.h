#pragma once
// What the two chart import dialogs share: the UTM zone their grid fields
// stand for (the band letter follows the northing, the hemisphere only says
// north or south) and the preview's background.

#include "charts/geodesy/UTMZone.h"

class QGraphicsView;
class QPalette;

namespace gui {

// The plain 6-degree zone of the point on zone `zoneNumber`'s meridian at the
// northing, in the hemisphere chosen (0 north, 1 south), on the ellipsoid.
CUTMZone gridZoneForNorthing(int zoneNumber, int hemisphere, double northing, int ellipsoid);
void setPreviewBackground(QGraphicsView* view, const QPalette& palette);

} // namespace gui
