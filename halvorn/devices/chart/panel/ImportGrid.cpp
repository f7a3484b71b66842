/*
 * Finds the full UTM zone for grid fields by a round trip through latitude and longitude, and
 * paints the preview's background.
 */
#include "devices/chart/panel/ImportGrid.h"

#include "charts/geodesy/TransverseMercator.h"

#include <QBrush>
#include <QGraphicsView>
#include <QPalette>

#include <string>

namespace gui {

CUTMZone gridZoneForNorthing(int zoneNumber, int hemisphere, double northing, int ellipsoid)
{
    // Zone 30 north gives "30T"; the letter just carries the hemisphere, since getUTMZone derives
    // the band from the position.
    const std::string text = std::to_string(zoneNumber) + (hemisphere == 0 ? "T" : "G");
    const CLatLong onMeridian = utmToLatLong(CUTMEastingNorthing(text, 500000.0, northing, 0.0), ellipsoid);
    return getUTMZone(onMeridian, false);
}

void setPreviewBackground(QGraphicsView* view, const QPalette& palette)
{
    view->setBackgroundBrush(QBrush(palette.color(QPalette::Current, QPalette::Window), Qt::SolidPattern));
}

} // namespace gui
