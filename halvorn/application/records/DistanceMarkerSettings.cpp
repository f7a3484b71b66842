/*
 * Stores the marker options as one child node of a project tree and reads them back field by
 * field. Saving appends the node through a NodeWriter; loading runs inside guardedLoad and
 * overwrites a field once its text has converted, so the object's current values serve as
 * defaults. A point travels as one text value, which pointText and pointFromText convert.
 */
#include "application/records/DistanceMarkerSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"
#include "application/records/TreeText.h"

#include <locale>
#include <sstream>

namespace devset {
namespace {

// Applied only when present and readable: a missing colour stays as it is.
void readColour(const NodeReader& r, const char* key, QColor& colour)
{
    std::int32_t value = 0;
    // Unlike NodeReader::readRgbSigned, a failed read does not touch the colour, so its alpha
    // survives. A stored -65536 is 0xFFFF0000, opaque red.
    if (r.read(key, value))
        colour.setRgb(static_cast<QRgb>(value));
}

void readPoint(const NodeReader& r, const char* key, CV3& point)
{
    if (const std::string* text = r.text(key))
        pointFromText(*text, point);
}

} // namespace

std::string pointText(const CV3& point)
{
    return text::fromShortDouble(point.x) + " " + text::fromShortDouble(point.y) + " " + text::fromShortDouble(point.z);
}

bool pointFromText(const std::string& text, CV3& point)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    CV3 read;
    in >> read.x >> read.y >> read.z;
    // Checked before the blanks are skipped: "1 2" fails here, while "1 2 3 4" passes and is
    // turned down below because the 4 is left over.
    if (in.fail())
        return false;
    in >> std::ws;
    if (!in.eof())
        return false;
    // Assigned last, so that rejected text leaves the caller's point whole.
    point = read;
    return true;
}

void DistanceMarkerSettings::save(ptree& parent) const
{
    NodeWriter w(addChild(parent, kNodeName));
    w.putRgbSigned("set_point_colour", setPointColour);
    w.put("set_point_position", pointText(setPointPosition));
    w.putRgbSigned("distance_marker_colour", markerColour);
    w.put("distance_marker_position", pointText(markerPosition));
    w.put("distance_marker_sensor_enabled", sensorEnabled);
    w.put("distance_marker_width", width);
    w.put("distance_marker_inverted", inverted);
}

void DistanceMarkerSettings::load(const ptree& parent)
{
    guardedLoad("distance marker settings", [&] {
        const ptree* node = findChild(parent, kNodeName);
        // Without the node the fields stay as they were.
        if (!node)
            return;
        const NodeReader r(*node);
        readColour(r, "set_point_colour", setPointColour);
        readPoint(r, "set_point_position", setPointPosition);
        readColour(r, "distance_marker_colour", markerColour);
        readPoint(r, "distance_marker_position", markerPosition);
        r.read("distance_marker_sensor_enabled", sensorEnabled);
        r.read("distance_marker_width", width);
        r.read("distance_marker_inverted", inverted);
    });
}

} // namespace devset
