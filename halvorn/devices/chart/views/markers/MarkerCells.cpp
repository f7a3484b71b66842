/*
 * Turns a marker's data into what is shown of it: pictures, colours, comment lines and coordinate
 * texts. chartProject supplies the project whose settings choose the ellipsoid and coordinate
 * type, and its callers here have a fallback for when there is none. Position texts are built as
 * two lines by coordinatesText, which coordinatesLine joins into one.
 */
#include "devices/chart/views/markers/MarkerCells.h"

#include "devices/chart/views/ChartResources.h"

#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/ChartMarker.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

namespace views {

// The project of the main window comes first, then the global instance. The pointer is borrowed
// and may be null, so callers check it and must not delete it.
app::ProjectSettings* chartProject()
{
    if (const std::shared_ptr<app::ProjectSettings> project = app::getProjectSettings())
        return project.get();
    return app::ProjectSettings::instance();
}

namespace {

QPixmap tinted(const QString& path, const QColor& colour)
{
    QPixmap picture(path);
    if (picture.isNull())
        return picture;
    QPainter painter(&picture);
    // SourceIn takes the colour from the rectangle and keeps the picture's transparency, so just
    // the drawn shape is coloured.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.setBrush(colour);
    painter.setPen(colour);
    painter.drawRect(picture.rect());
    return picture;
}

int projectEllipsoid(const app::ProjectSettings* project) { return project ? project->coordinates.ellipsoid : 9; }

// On an invalid grid position it returns false and leaves both texts untouched.
bool gridTexts(const CLatLong& position, QString& easting, QString& northing)
{
    const CUTMEastingNorthing grid =
        latLongToUTM(position, projectEllipsoid(chartProject()), getUTMZone(position, true));
    if (!grid.isValid())
        return false;
    easting = QString::number(grid.easting, 'f', 2);
    northing = QString::number(grid.northing, 'f', 2);
    return true;
}

} // namespace

QPixmap markerPixmap(const ChartMarker& marker)
{
    ensureChartPictures();
    switch (marker.getDisplayType()) {
    case Square:
        return tinted(QStringLiteral(":/images/devices/markers/square.png"), marker.getDrawColour());
    case Triangle:
        return tinted(QStringLiteral(":/images/devices/markers/triangle.png"), marker.getDrawColour());
    case Icon: {
        const int index = marker.getIconIndex();
        if (index < 0 || index >= static_cast<int>(markerIcons.size()))
            return QPixmap();
        // The last entry of markerIcons stands for the custom picture, so new icons must go before
        // it. An empty path gives an empty pixmap.
        if (index == static_cast<int>(markerIcons.size()) - 1)
            return marker.getCustomIconPath().isEmpty() ? QPixmap() : QPixmap(marker.getCustomIconPath());
        return QPixmap(markerIcons[static_cast<std::size_t>(index)].resourcePath);
    }
    default:
        return tinted(QStringLiteral(":/images/devices/markers/circle.png"), marker.getDrawColour());
    }
}

// Shrinks but never enlarges: with a side of 32, a 64 x 32 picture becomes 32 x 16 and a 20 x 20
// one stays as it is.
QPixmap fittedPixmap(const QPixmap& picture, int side)
{
    if (picture.isNull() || (picture.width() <= side && picture.height() <= side))
        return picture;
    return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void setMarkerImage(const ChartMarker& marker, QLabel* label)
{
    if (label)
        label->setPixmap(fittedPixmap(markerPixmap(marker)));
}

QString colourName(const QColor& colour) { return colour.name(QColor::HexRgb).toLower(); }

// Pure black is replaced by light grey. The name compared has no alpha, so a transparent black is
// replaced too.
QColor commentColour(const QColor& textColour)
{
    return colourName(textColour) == QLatin1String("#000000") ? QColor(0xe0, 0xe0, 0xe0) : textColour;
}

QString rgbaText(const QColor& colour)
{
    return QStringLiteral("rgba(%1,%2,%3,%4);")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

// Text that fits comes back without a line break. If ten characters fit, "Shallow water ahead"
// becomes "Shallow " and "water a...": the first line breaks after its last space, the second is
// cut to make room for the dots.
QString fitComment(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QString lines[2];
    int pos = 0;
    for (int l = 0; l < 2 && pos < text.size(); ++l) {
        QString line;
        while (pos < text.size()) {
            line += text.at(pos++);
            if (metrics.horizontalAdvance(line) <= width)
                continue;
            const int space = line.lastIndexOf(QLatin1Char(' '));
            if (l == 0 && space >= 1) {
                pos -= line.size() - (space + 1);
                line.truncate(space + 1);
            } else {
                line.chop(1);
                --pos;
                const int keep = std::max(0, static_cast<int>(line.size()) - 3);
                // Steps back over the characters the dots replace, so a first line without a space
                // loses nothing: "Lighthouses" gives "Lightho..." and then "uses".
                pos -= static_cast<int>(line.size()) - keep;
                line = line.left(keep) + QStringLiteral("...");
            }
            break;
        }
        lines[l] = line;
    }
    return lines[0] + QLatin1Char('\n') + lines[1];
}

QString signedAngleText(double degrees, int form)
{
    QString text;
    app::formatAngle(text, degrees, form);
    return text;
}

QString coordinatesText(const CLatLong& position, OtherCoordTypes others)
{
    const app::ProjectSettings* project = chartProject();
    const int type = project ? project->coordinates.coordType : app::coordLatLong;
    if (type == app::coordUtm) {
        QString easting, northing;
        if (!gridTexts(position, easting, northing))
            return QString();
        return easting + QLatin1Char('\n') + northing;
    }
    // For a type that is neither UTM nor latitude/longitude, the caller chooses between an empty
    // text and latitude/longitude.
    if (type != app::coordLatLong && others == OtherCoordTypes::Empty)
        return QString();
    QString lat, lon;
    app::formatLatLong(lat, lon, app::CLatLong(position.latitude, position.longitude, position.height));
    return lat + QLatin1Char('\n') + lon;
}

QString coordinatesLine(const CLatLong& position, const QString& separator)
{
    return coordinatesText(position, OtherCoordTypes::LatLong).replace(QLatin1Char('\n'), separator);
}

void setBracketedUnit(QLabel* label, const QString& unit)
{
    if (!label)
        return;
    QString text = label->text();
    // The pattern runs from the first opening bracket to the last closing one; a label without
    // brackets keeps its text.
    text.replace(QRegularExpression(QStringLiteral("\\(.*\\)")), QStringLiteral("(") + unit + QStringLiteral(")"));
    label->setText(text);
}

} // namespace views
