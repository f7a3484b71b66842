/*
 * Copies the chart settings to and from a boost property tree and applies the origin offset. save
 * writes the fields into a new node and load reads the same keys back over the current values, so
 * a key has to change in both at once. Colours travel as one unsigned number, positions as
 * latitude and longitude without their altitude.
 */
#include "devices/chart/ChartDeviceSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <cmath>

namespace gui {

namespace {

const char* const kNode = "chart_settings";
// Has to stay above kOriginLong, which copies this text while it is initialised. That key comes
// out as "display_origin_latdisplay_origin_long", and save and load both rely on this spelling.
const std::string kOriginLat = std::string("display_origin") + "_lat";
// Built by appending to the text that already holds the latitude key, as the
// project files carry it.
const std::string kOriginLong = kOriginLat + "display_origin" + "_long";

// The word is laid out as 0xAARRGGBB: the default grid grey 200, 200, 200 is 0xFFC8C8C8 and is
// stored as 4291348680.
unsigned colourWord(const QColor& colour) { return static_cast<unsigned>(colour.rgba()); }

QColor colourOf(const boost::property_tree::ptree& node, const char* key, const QColor& fallback)
{
    // Empty when the key is missing and also when its text is no unsigned number; both give the
    // fallback.
    const auto word = node.get_optional<unsigned>(key);
    if (!word)
        return fallback;
    // setRgba keeps the stored alpha, which the QColor constructor taking a QRgb would ignore.
    QColor colour;
    colour.setRgba(*word);
    return colour;
}

// The limits themselves pass. A NaN fails, as its comparisons are false.
bool validPosition(double lat, double lon) { return lat >= -90.0 && lat <= 90.0 && lon >= -180.0 && lon <= 180.0; }

} // namespace

app::CLatLong ChartDeviceSettings::effectiveDisplayOrigin() const
{
    return app::CLatLong(displayOrigin.latitude() + originOffset.latitude(),
                         displayOrigin.longitude() + originOffset.longitude(),
                         displayOrigin.altitude() + originOffset.altitude());
}

bool ChartDeviceSettings::hasOriginOffset() const
{
    // An offset in altitude alone does not count.
    return originOffset.latitude() != 0.0 || originOffset.longitude() != 0.0;
}

void ChartDeviceSettings::save(boost::property_tree::ptree& device) const
{
    boost::property_tree::ptree node;
    node.put("display_projection", displayProjection);
    node.put(kOriginLat, displayOrigin.latitude());
    node.put(kOriginLong, displayOrigin.longitude());
    node.put("origin_offset_lat", originOffset.latitude());
    node.put("origin_offset_long", originOffset.longitude());
    node.put("raster_on", rasterOn);
    node.put("markers_on", markersOn);
    node.put("grid_lines_on", gridLinesOn);
    node.put("grid_lines_count", gridLinesCount);
    node.put("grid_lines_colour", colourWord(gridLinesColour));
    node.put("grid_scale_on", gridScaleOn);
    // Despite its key this holds the colour word; the switch is "grid_scale_on".
    node.put("grid_colour_on", colourWord(gridScaleColour));
    node.put("default_text_colour", colourWord(defaultTextColour));
    node.put("target_id", targetId);
    node.put("target_type", targetType);
    node.put("name", name);
    node.put("mosaicing", mosaicing);
    node.put("mosaicing_calderwyn", mosaicingCalderwyn);
    node.put("markers_table_show", markersTableShow);
    node.put("markers_table_show_time", markersTableShowTime);
    node.put("markers_table_show_depth", markersTableShowDepth);
    node.put("markers_table_show_id", markersTableShowId);
    node.put("update_origin_from_gps_on", updateOriginFromGps);
    // add_child appends and does not replace, so the device node must not hold this child yet.
    device.add_child(kNode, node);
}

void ChartDeviceSettings::load(const boost::property_tree::ptree& device)
{
    const auto found = device.get_child_optional(kNode);
    if (!found)
        return;
    const boost::property_tree::ptree& node = *found;
    displayProjection = node.get("display_projection", displayProjection);
    // A missing key reads as 0, so a node with neither key sets the origin to 0, 0. A pair out of
    // range, such as latitude 95, is dropped whole and the current origin stays.
    const double lat = node.get(kOriginLat, 0.0);
    const double lon = node.get(kOriginLong, 0.0);
    if (validPosition(lat, lon))
        displayOrigin = app::CLatLong(lat, lon, 0.0);
    // The offset passes the same check as a position, so 100 degrees of latitude drops its
    // longitude too.
    const double offsetLat = node.get("origin_offset_lat", 0.0);
    const double offsetLong = node.get("origin_offset_long", 0.0);
    if (validPosition(offsetLat, offsetLong))
        originOffset = app::CLatLong(offsetLat, offsetLong, 0.0);
    rasterOn = node.get("raster_on", rasterOn);
    markersOn = node.get("markers_on", markersOn);
    gridLinesOn = node.get("grid_lines_on", gridLinesOn);
    gridLinesCount = node.get("grid_lines_count", gridLinesCount);
    gridLinesColour = colourOf(node, "grid_lines_colour", gridLinesColour);
    gridScaleOn = node.get("grid_scale_on", gridScaleOn);
    gridScaleColour = colourOf(node, "grid_colour_on", gridScaleColour);
    defaultTextColour = colourOf(node, "default_text_colour", defaultTextColour);
    targetId = node.get("target_id", targetId);
    targetType = node.get("target_type", targetType);
    name = node.get("name", name);
    mosaicing = node.get("mosaicing", mosaicing);
    mosaicingCalderwyn = node.get("mosaicing_calderwyn", mosaicingCalderwyn);
    markersTableShow = node.get("markers_table_show", markersTableShow);
    markersTableShowTime = node.get("markers_table_show_time", markersTableShowTime);
    markersTableShowDepth = node.get("markers_table_show_depth", markersTableShowDepth);
    markersTableShowId = node.get("markers_table_show_id", markersTableShowId);
    updateOriginFromGps = node.get("update_origin_from_gps_on", updateOriginFromGps);
}

} // namespace gui
