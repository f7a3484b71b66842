/*
 * Keeps a marker's position in two forms and tells listeners about changes. setPosition() stores
 * the geographic form and blanks the grid form, which getUTMPosition() works out again on demand;
 * setUTMPosition() goes the other way and derives the geographic position from grid numbers. The
 * single-value setters store and then emit propertyChanged, whereas the calls that set many fields
 * differ in whether they signal. load() also understands the colours and shapes of an earlier file
 * layout.
 */
#include "charts/records/ChartMarker.h"

#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/TreeKeys.h"

#include <QDateTime>

#include <boost/property_tree/ptree.hpp>

#include <cstdint>

using chartkeys::readKey;

namespace {

// Hours since the epoch with six decimals: 3600000 ms gives "mk1.000000", and one step of the last
// decimal is 3.6 ms.
QString newIdentifier()
{
    const double hours = QDateTime::currentMSecsSinceEpoch() / 1000.0 / 60.0 / 60.0;
    return "mk" + QString::number(hours, 'f', 6);
}

// A colour word: unsigned as written now, or the signed form that project
// files of the earlier layout hold (-65536 for opaque red).
bool readColour(const boost::property_tree::ptree& node, const char* key, QColor& colour)
{
    // Read as 64 bits, since the two forms together range from INT32_MIN to UINT32_MAX. The cast
    // to 32 bits then joins them: -65536 and 4294901760 both become 0xFFFF0000. A number outside
    // that range leaves the colour unchanged.
    const auto found = node.get_optional<long long>(key);
    if (!found || *found < INT32_MIN || *found > static_cast<long long>(UINT32_MAX))
        return false;
    colour = QColor::fromRgba(static_cast<QRgb>(static_cast<uint32_t>(*found)));
    return true;
}

// Project files of the earlier layout kept the shape under "display_type":
// 0 a picture of the icon table, 1 a circle, 2 a cross, which is no longer
// drawn and becomes the circle.
bool readOlderShape(const boost::property_tree::ptree& node, int& displayType)
{
    int older = 0;
    if (!readKey(node, "display_type", older))
        return false;
    // The numbers changed meaning: 0 is Circle today, so an older 0 has to be turned into Icon (3)
    // and cannot be copied.
    displayType = older == 0 ? Icon : Circle;
    return true;
}

} // namespace

// Markers store their picture as an index into this table, so moving an entry would change the
// picture of saved markers. Custom has no resource path and must stay at CustomMarkerIconIndex,
// the last of the 15 entries.
std::vector<MarkerIcon> makeMarkerIconTable()
{
    return {{"Red Flag", ":/icons/markers/redflag.png"},
            {"Blue Flag", ":/icons/markers/blueflag.png"},
            {"Green Flag", ":/icons/markers/greenflag.png"},
            {"Buoy", ":/icons/markers/buoy.png"},
            {"Anchor", ":/icons/markers/anchor.png"},
            {"Rock", ":/icons/markers/rock.png"},
            {"Danger", ":/icons/markers/danger.png"},
            {"POI", ":/icons/markers/pointofinterest.png"},
            {"Viewport", ":/icons/markers/viewport.png"},
            {"Sonar", ":/icons/markers/sonar.png"},
            {"Diver", ":/icons/markers/diver.png"},
            {"Wheel", ":/icons/markers/wheel.png"},
            {"Comment", ":/icons/markers/comment.png"},
            {"MLO", ":/icons/markers/MLO.png"},
            {"Custom", ""}};
}

const std::vector<MarkerIcon> markerIcons = makeMarkerIconTable();

ChartMarker::ChartMarker() : id(newIdentifier()), creationTime(QDateTime::currentSecsSinceEpoch())
{
    position.set(0.0, 0.0, 0.0);
    clearGridCache();
}

// Zero easting and northing mean that nothing is cached; utmEllipsoid can stay, as
// getUTMPosition() sets it again when it recomputes.
void ChartMarker::clearGridCache()
{
    utmPosition.easting = 0.0;
    utmPosition.northing = 0.0;
}

void ChartMarker::setPosition(const CLatLong& value)
{
    position = value;
    // Done before the signal, because a directly connected slot may call getUTMPosition() and
    // would otherwise get the old place.
    clearGridCache();
    emit propertyChanged();
}

void ChartMarker::setComment(const QString& text)
{
    comment = text;
    emit propertyChanged();
}

void ChartMarker::setShowComment(bool show)
{
    showComment = show;
    emit propertyChanged();
}

void ChartMarker::setShowCoords(bool show)
{
    showCoords = show;
    emit propertyChanged();
}

void ChartMarker::setDrawColour(const QColor& colour)
{
    drawColour = colour;
    emit propertyChanged();
}

void ChartMarker::setTextColour(const QColor& colour)
{
    textColour = colour;
    emit propertyChanged();
}

void ChartMarker::setIconIndex(int index)
{
    iconIndex = index;
    emit propertyChanged();
}

void ChartMarker::setDisplayType(int type)
{
    displayType = type;
    emit propertyChanged();
}

void ChartMarker::setDisplaySize(float size)
{
    displaySize = size;
    emit propertyChanged();
}

void ChartMarker::setCustomIconPath(const QString& path)
{
    customIconPath = path;
    emit propertyChanged();
}

void ChartMarker::setCreationTime(int64_t seconds)
{
    creationTime = seconds;
    emit propertyChanged();
}

// The given numbers stay cached, so getUTMPosition() with the same ellipsoid returns them as
// entered and not after a round trip through latitude and longitude.
void ChartMarker::setUTMPosition(double easting, double northing, double height, int ellipsoid, const QString& zone)
{
    utmEllipsoid = ellipsoid;
    utmPosition = CUTMEastingNorthing(zone.toStdString(), easting, northing, height);
    position = utmToLatLong(utmPosition, ellipsoid);
    emit propertyChanged();
}

CUTMEastingNorthing ChartMarker::getUTMPosition(int ellipsoid)
{
    // A zero in either number counts as empty, so a point on the equator with northing 0 is simply
    // computed on each call.
    if (ellipsoid == utmEllipsoid && utmPosition.easting != 0.0 && utmPosition.northing != 0.0)
        return utmPosition;
    utmEllipsoid = ellipsoid;
    utmPosition = latLongToUTM(position, ellipsoid, getUTMZone(position, true));
    return utmPosition;
}

void ChartMarker::onSetDefaults(bool show, bool coords, EMarkerDisplayType type, float size, int icon, QString path,
                                QColor draw, QColor text)
{
    showComment = show;
    showCoords = coords;
    displayType = type;
    displaySize = size;
    iconIndex = icon;
    customIconPath = path;
    drawColour = draw;
    textColour = text;
}

// Only the look is taken over; identifier, position, comment and creation time stay, and no signal
// is sent.
void ChartMarker::applyDisplaySettings(const ChartMarker& other)
{
    showComment = other.showComment;
    showCoords = other.showCoords;
    drawColour = other.drawColour;
    textColour = other.textColour;
    iconIndex = other.iconIndex;
    displayType = other.displayType;
    displaySize = other.displaySize;
    customIconPath = other.customIconPath;
}

// The identifier is copied too, but creation time and bearings are not. The first signal goes out
// with the new position and the old style, the second when the rest is in place.
void ChartMarker::copyFrom(const ChartMarker& other)
{
    id = other.id;
    position = other.position;
    clearGridCache();
    emit propertyChanged();
    comment = other.comment;
    drawColour = other.drawColour;
    textColour = other.textColour;
    iconIndex = other.iconIndex;
    displayType = other.displayType;
    displaySize = other.displaySize;
    customIconPath = other.customIconPath;
    showComment = other.showComment;
    showCoords = other.showCoords;
    emit propertyChanged();
}

// Makes this a new marker with its own identifier and creation time, but keeps the display style
// and the target bearing; no signal is sent.
void ChartMarker::reset()
{
    id = newIdentifier();
    position.latitude = 0.0;
    position.longitude = 0.0;
    utmEllipsoid = 9;
    bearing = 0.0;
    clearGridCache();
    comment.clear();
    creationTime = QDateTime::currentSecsSinceEpoch();
}

void ChartMarker::save(boost::property_tree::ptree& node) const
{
    node.put("id", id.toStdString());
    node.put("lat", position.latitude);
    node.put("long", position.longitude);
    node.put("comment", comment.toStdString());
    node.put("creation_time", creationTime);
    // rgb() reports full opacity whatever the colour's alpha, so alpha is not stored.
    node.put("draw_colour", static_cast<uint32_t>(drawColour.rgb()));
    node.put("text_colour", static_cast<uint32_t>(textColour.rgb()));
    node.put("icon_index", iconIndex);
    node.put("custom_icon_path", customIconPath.toStdString());
    // The shape's number goes under this key; load() turns to the older "display_type" only when
    // this one cannot be read.
    node.put("display_text", displayType);
    node.put("display_size", displaySize);
    node.put("show_comment", showComment);
    node.put("show_coords", showCoords);
}

void ChartMarker::load(const boost::property_tree::ptree& node)
{
    id = QString::fromStdString(node.get<std::string>("id", ""));
    const double lat = node.get_optional<double>("lat").value_or(0.0);
    const double lon = node.get_optional<double>("long").value_or(0.0);
    comment = QString::fromStdString(node.get<std::string>("comment", ""));
    readColour(node, "draw_colour", drawColour);
    readColour(node, "text_colour", textColour);
    readKey(node, "icon_index", iconIndex);
    customIconPath = QString::fromStdString(node.get<std::string>("custom_icon_path", ""));
    if (!readKey(node, "display_text", displayType))
        readOlderShape(node, displayType);
    readKey(node, "display_size", displaySize);
    readKey(node, "show_comment", showComment);
    readKey(node, "show_coords", showCoords);
    readKey(node, "creation_time", creationTime);
    // Comes last so that the signal reaches listeners when the other fields are loaded; height is
    // not stored and becomes 0.
    setPosition(CLatLong(lat, lon, 0.0));
}
