/*
 * Holds a chart marker's display state and moves it to and from a property tree. Saving and
 * loading use the same key names, so a key changed on one side must change on the other. Text
 * passes through std::string and colours through a signed int on both paths. Altitude is not
 * written; loading keeps the one the marker already has.
 */
#include "application/project/ChartMarker.h"

#include "application/settings/TreeValues.h"

#include <boost/property_tree/ptree.hpp>

namespace app {

ChartMarker::ChartMarker(QObject* parent) : QObject(parent) {}

void ChartMarker::onSetDefaults(bool showCommentValue, bool showCoordsValue, EMarkerDisplayType type, float size,
                                int icon, QString iconPath, QColor draw, QColor text)
{
    showComment = showCommentValue;
    showCoords = showCoordsValue;
    displayType = type;
    displaySize = size;
    iconIndex = icon;
    customIconPath = iconPath;
    drawColour = draw;
    textColour = text;
    // Emitted after the last assignment, so a directly connected slot sees the whole new set; id,
    // position and comment stay as they were.
    emit propertyChanged();
}

void ChartMarker::save(boost::property_tree::ptree& node) const
{
    node.put("id", id);
    node.put("lat", position.latitude());
    node.put("long", position.longitude());
    node.put("comment", comment.toStdString());
    node.put("show_comment", showComment);
    node.put("show_coords", showCoords);
    node.put("display_type", static_cast<int>(displayType));
    node.put("display_size", displaySize);
    node.put("icon_index", iconIndex);
    node.put("custom_icon_path", customIconPath.toStdString());
    // The packed alpha, red, green and blue bits are stored as a signed number: opaque yellow,
    // 0xFFFFFF00, becomes -256, and load casts it back to the same bits.
    node.put("draw_colour", static_cast<int>(drawColour.rgba()));
    node.put("text_colour", static_cast<int>(textColour.rgba()));
}

void ChartMarker::load(const boost::property_tree::ptree& node)
{
    readIfPresent(node, "id", id);
    // The locals start from the current position, so a node with only one coordinate changes that
    // one alone.
    double lat = position.latitude();
    double lon = position.longitude();
    readIfPresent(node, "lat", lat);
    readIfPresent(node, "long", lon);
    position = CLatLong(lat, lon, position.altitude());
    std::string text = comment.toStdString();
    readIfPresent(node, "comment", text);
    comment = QString::fromStdString(text);
    readIfPresent(node, "show_comment", showComment);
    readIfPresent(node, "show_coords", showCoords);
    int type = displayType;
    readIfPresent(node, "display_type", type);
    displayType = static_cast<EMarkerDisplayType>(type);
    readIfPresent(node, "display_size", displaySize);
    readIfPresent(node, "icon_index", iconIndex);
    text = customIconPath.toStdString();
    readIfPresent(node, "custom_icon_path", text);
    customIconPath = QString::fromStdString(text);
    int colour = static_cast<int>(drawColour.rgba());
    readIfPresent(node, "draw_colour", colour);
    drawColour = QColor::fromRgba(static_cast<QRgb>(colour));
    colour = static_cast<int>(textColour.rgba());
    readIfPresent(node, "text_colour", colour);
    textColour = QColor::fromRgba(static_cast<QRgb>(colour));
}

} // namespace app
