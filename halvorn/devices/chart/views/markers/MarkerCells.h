#pragma once
// What the marker tables show in their cells: a marker's picture by its
// display type (the shape tinted with its colour, or its icon), fitted into
// a 40-pixel cell; its comment fitted into two lines of a column; its
// position in the project's coordinate form; and the colour texts of the
// tables' style. GUI thread (pixmaps, fonts).

#include <QColor>
#include <QPixmap>
#include <QString>

class ChartMarker;
class CLatLong;
class QFontMetrics;
class QLabel;

namespace app {
class ProjectSettings;
}

namespace views {

// The project the chart panels follow: the main window's, else the one that lives.
app::ProjectSettings* chartProject();

QPixmap markerPixmap(const ChartMarker& marker);
// The picture scaled down smoothly, keeping its shape, so that its longer
// side is at most `side` pixels.
QPixmap fittedPixmap(const QPixmap& picture, int side = 40);
void setMarkerImage(const ChartMarker& marker, QLabel* label);

// "#rrggbb" in lower case.
QString colourName(const QColor& colour);
// A comment's colour in the tables: black text is shown light grey instead.
QColor commentColour(const QColor& textColour);
// "rgba(r,g,b,a);" of the colour's components.
QString rgbaText(const QColor& colour);
// At most two lines of the width: the first broken after its last space that
// fits, a line that cannot break ends in "...".
QString fitComment(const QString& text, const QFontMetrics& metrics, int width);

// One latitude or longitude in the lat/long display form (0, 1 or 2) for a
// field with no hemisphere of its own: the sign stays also within a degree of
// the equator or the meridian ("-0°30.0000"), where whole degrees read 0.
QString signedAngleText(double degrees, int form);

enum class OtherCoordTypes { Empty, LatLong };
// Latitude over longitude, or easting over northing in the position's own
// zone when the project shows UTM; the project's ellipsoid.
QString coordinatesText(const CLatLong& position, OtherCoordTypes others);
// One line: the two texts separated by `separator`.
QString coordinatesLine(const CLatLong& position, const QString& separator);

// Every bracketed part of the label's text becomes "(" + unit + ")".
void setBracketedUnit(QLabel* label, const QString& unit);

} // namespace views
