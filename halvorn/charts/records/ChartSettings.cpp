/*
 * Keeps a chart device's display settings and its list of charts, and moves them to and from a
 * property tree. save() and load() use the same keys, while googleMaps and lanesMatrix add their
 * own children to the same node. load() fills the chart list before it settles the display origin,
 * because an unusable origin falls back to the first chart's centre. Lanes and old markers are
 * passed on to the project when one is attached. getChartExtent() measures from displayOrigin; the
 * offset is applied only by effectiveDisplayOrigin().
 */
#include "charts/records/ChartSettings.h"

#include "application/project/ProjectSettings.h"
#include "charts/geodesy/MapTiles.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/ChartMarker.h"
#include "charts/records/TreeKeys.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

using boost::property_tree::ptree;
using chartkeys::readKey;

namespace {

// A chart count beyond this is not a project this program wrote.
constexpr int MaxCharts = 10000;
// Charts whose centre lies further from the display origin do not count for the extent.
constexpr double ExtentReach = 100000.0;
constexpr double EmptyExtent = 250.0;

void readColour(const ptree& node, const char* key, QColor& colour)
{
    if (const auto found = node.get_optional<std::uint32_t>(key))
        colour.setRgba(*found);
}

// Stores the ARGB word as an unsigned decimal: opaque 200, 200, 200 is 0xFFC8C8C8 and is written
// as 4291348680. readColour() takes the same form back, alpha included.
void putColour(ptree& node, const char* key, const QColor& colour)
{
    node.put(key, static_cast<std::uint32_t>(colour.rgba()));
}

// Recurses through the children and extends the key at each level, for example
// "p.chart_settings.chart_data0.child_chart_1.raster". Null children are skipped but still use up
// their index, so the other keys keep their positions.
void collectFiles(const BaseChartData& chart, const std::string& key, std::map<std::string, std::string>& files)
{
    if (!chart.rasterFile.empty())
        files[key + ".raster"] = chart.rasterFile;
    for (size_t j = 0; j < chart.children.size(); ++j)
        if (chart.children[j])
            collectFiles(*chart.children[j], key + ".child_chart_" + std::to_string(j), files);
}

} // namespace

const std::string ChartSettings::displayOriginLatKey = std::string("display_origin") + "_lat";
// Built from the latitude key, so that one has to be defined first in this file. The result is
// "display_origin_latdisplay_origin_long", and a saved longitude is found only under exactly that
// text.
const std::string ChartSettings::displayOriginLongKey =
    ChartSettings::displayOriginLatKey + "display_origin" + "_long";

ChartSettings::ChartSettings()
{
    displayOrigin.set(0.0, 0.0, 0.0);
    originOffset.set(0.0, 0.0, 0.0);
}

void ChartSettings::save(ptree& parent) const
{
    ptree node;
    node.put("raster_count", charts.size());
    for (size_t i = 0; i < charts.size(); ++i) {
        ptree chartNode;
        chartNode.put("type", charts[i]->getType());
        charts[i]->save(chartNode);
        node.add_child("chart_data" + std::to_string(i), chartNode);
    }
    node.put("raster_on", rasterOn);
    node.put("markers_on", markersOn);
    // The null separator makes the whole key one name, so no dot in it could split it into a
    // nested path.
    node.put(ptree::path_type(displayOriginLatKey, '\0'), displayOrigin.latitude);
    node.put("display_projection", displayProjection);
    node.put("origin_offset_lat", originOffset.latitude);
    node.put("origin_offset_long", originOffset.longitude);
    node.put(ptree::path_type(displayOriginLongKey, '\0'), displayOrigin.longitude);
    node.put("grid_lines_on", gridLinesOn);
    node.put("grid_lines_count", gridLinesCount);
    putColour(node, "grid_lines_colour", gridLinesColour);
    node.put("grid_scale_on", gridScaleOn);
    // This key holds the colour, not a switch; the switch is "grid_scale_on". load() reads the
    // colour under the same name.
    putColour(node, "grid_colour_on", gridScaleColour);
    putColour(node, "default_text_colour", defaultTextColour);
    node.put("target_id", targetId);
    node.put("target_type", targetType);
    node.put("name", name);
    googleMaps.save(node);
    node.put("mosaicing", mosaicing);
    node.put("mosaicing_calderwyn", mosaicingCalderwyn);
    node.put("markers_table_show", markersTableShow);
    node.put("markers_table_show_time", markersTableShowTime);
    node.put("markers_table_show_depth", markersTableShowDepth);
    node.put("markers_table_show_id", markersTableShowId);
    node.put("update_origin_from_gps_on", updateOriginFromGps);
    lanesMatrix.save(node);
    // put_child() stores a copy of the node and replaces an earlier "chart_settings", so
    // everything has to be in the node by now.
    parent.put_child("chart_settings", node);
}

void ChartSettings::load(const ptree& parent)
{
    const auto found = parent.get_child_optional("chart_settings");
    if (!found)
        return;
    const ptree& node = *found;

    readKey(node, "raster_on", rasterOn);
    readKey(node, "markers_on", markersOn);
    // Markers kept with the chart by earlier versions now belong to the project.
    for (int n = 0; project; ++n) {
        // The numbering has to run without gaps: marker0 and marker2 without marker1 give only
        // marker0. Without a project the loop does not start, as there is nowhere to put the
        // markers.
        const auto markerNode = node.get_child_optional("marker" + std::to_string(n));
        if (!markerNode)
            break;
        auto marker = std::make_shared<ChartMarker>();
        marker->load(*markerNode);
        project->addChartMarker(marker);
    }
    readKey(node, "grid_lines_on", gridLinesOn);
    readKey(node, "grid_lines_count", gridLinesCount);
    readColour(node, "grid_lines_colour", gridLinesColour);
    readKey(node, "grid_scale_on", gridScaleOn);
    readColour(node, "grid_colour_on", gridScaleColour);
    readColour(node, "default_text_colour", defaultTextColour);
    readKey(node, "target_id", targetId);
    readKey(node, "target_type", targetType);
    readKey(node, "name", name);
    googleMaps.load(node);
    readKey(node, "mosaicing", mosaicing);
    readKey(node, "mosaicing_calderwyn", mosaicingCalderwyn);
    readKey(node, "markers_table_show", markersTableShow);
    readKey(node, "markers_table_show_time", markersTableShowTime);
    readKey(node, "markers_table_show_depth", markersTableShowDepth);
    readKey(node, "markers_table_show_id", markersTableShowId);
    lanesMatrix.load(node);
    if (project)
        project->setLanesMatrix(lanesMatrix.area);
    readKey(node, "update_origin_from_gps_on", updateOriginFromGps);
    readKey(node, "display_projection", displayProjection);
    // Unlike the fields above, a missing offset becomes 0 instead of keeping its value. The height
    // is not stored and is reset to 0.
    originOffset.set(node.get_optional<double>("origin_offset_lat").value_or(0.0),
                     node.get_optional<double>("origin_offset_long").value_or(0.0), 0.0);

    // The list is replaced, not extended, so loading twice does not double the charts. A file
    // without "raster_count" reads as 0 and takes the older path.
    charts.clear();
    const int count = node.get_optional<int>("raster_count").value_or(0);
    if (count < 1) {
        loadOlderSingleChart(node);
    } else {
        // Entries the tree does not hold are left out rather than kept empty.
        for (int i = 0; i < std::min(count, MaxCharts); ++i) {
            const auto chartNode = node.get_child_optional("chart_data" + std::to_string(i));
            if (!chartNode)
                continue;
            auto chart = createChartData(chartNode->get_optional<int>("type").value_or(0));
            chart->load(*chartNode);
            charts.push_back(chart);
        }
    }

    const double lat = node.get_optional<double>(ptree::path_type(displayOriginLatKey, '\0')).value_or(0.0);
    const double lon = node.get_optional<double>(ptree::path_type(displayOriginLongKey, '\0')).value_or(0.0);
    displayOrigin = CLatLong(lat, lon, displayOrigin.height);
    // Exactly 0, 0 counts as no origin, which is also what the constructor sets. The range tests
    // are negated so that NaN, which fails each comparison, is unusable too; so is a latitude of
    // 95. Without charts the value read stays.
    const bool unusable = (lat == 0.0 && lon == 0.0) || !(lon >= -180.0 && lon <= 180.0) || !(lat >= -90.0 && lat <= 90.0);
    if (unusable && !charts.empty())
        displayOrigin = charts.front()->getCentre();
}

// Three cases hang on "using_raster_data": true gives a raster chart, false a world-file chart,
// and a missing key the oldest form, whose placement is worked out below. The chart reads its keys
// straight from the settings node.
void ChartSettings::loadOlderSingleChart(const ptree& node)
{
    const auto usingRaster = node.get_optional<bool>("using_raster_data");
    if (usingRaster && *usingRaster) {
        auto chart = std::make_shared<RasterChartData>();
        chart->load(node);
        charts.push_back(chart);
        return;
    }
    auto chart = std::make_shared<WorldFileData>();
    chart->load(node);
    charts.push_back(chart);
    if (usingRaster)
        return;

    // The oldest form: a skew and an anchor kind, placed on WGS 84 with 1 m pixels.
    chart->B = static_cast<float>(node.get_optional<double>("skew").value_or(0.0));
    chart->D = 0.0;
    const int kind = node.get_optional<int>("origin").value_or(0);
    if (kind >= BaseChartData::TopLeft && kind <= BaseChartData::Centre)
        chart->chartOrigin = BaseChartData::EChartOrigin(kind);
    switch (kind) {
    case BaseChartData::BottomLeft: chart->origin = chart->corners[3]; break;
    case BaseChartData::TopRight: chart->origin = chart->corners[1]; break;
    case BaseChartData::BottomRight: chart->origin = chart->corners[2]; break;
    case BaseChartData::Centre: chart->origin = chart->getCentre(); break;
    default: chart->origin = chart->corners[0]; break;
    }
    // The grid position follows from origin, so origin has to be settled first. 9 is the ellipsoid
    // number for WGS 84.
    const CUTMZone zone = getUTMZone(chart->origin, true);
    chart->originGrid = latLongToUTM(chart->origin, 9, zone);
    chart->C = chart->originGrid.easting;
    chart->F = chart->originGrid.northing;
    chart->A = 1.0;
    chart->E = -1.0;
}

void ChartSettings::addRasterChart(const RasterChartData& chart)
{
    auto copy = std::make_shared<RasterChartData>(chart);
    copy->update();
    charts.push_back(copy);
}

void ChartSettings::addWorldFileChart(const WorldFileData& chart)
{
    auto copy = std::make_shared<WorldFileData>(chart);
    copy->update();
    charts.push_back(copy);
}

void ChartSettings::collectChartFiles(std::map<std::string, std::string>& files, const std::string& prefix) const
{
    for (size_t i = 0; i < charts.size(); ++i)
        if (charts[i])
            collectFiles(*charts[i], prefix + ".chart_settings.chart_data" + std::to_string(i), files);
}

CLatLong ChartSettings::effectiveDisplayOrigin() const
{
    return CLatLong(displayOrigin.latitude + originOffset.latitude, displayOrigin.longitude + originOffset.longitude,
                    displayOrigin.height + originOffset.height);
}

int ChartSettings::projectEllipsoid() const
{
    // WGS 84 when no project is attached.
    return project ? static_cast<int>(project->coordinates.ellipsoid) : 9;
}

// Gives the smallest area centred on the display origin that holds the bounds of each chart that
// counts. Origin and bounds have to be in the same projection and on the same ellipsoid, since
// they are subtracted from each other.
QSizeF ChartSettings::getChartExtent() const
{
    double width = 0.0, height = 0.0;
    if (!charts.empty()) {
        double x0 = 0.0, y0 = 0.0;
        const int ellipsoid = projectEllipsoid();
        if (displayProjection == WebMercatorProjection) {
            const double s = metresPerMapPixel(displayOrigin.latitude, 17);
            x0 = longitudeToMapPixelX(displayOrigin.longitude) * s;
            y0 = latitudeToMapPixelY(displayOrigin.latitude) * s;
        } else if (displayProjection == UTMProjection) {
            const CUTMEastingNorthing grid =
                latLongToUTM(displayOrigin, ellipsoid, getUTMZone(displayOrigin, true));
            x0 = grid.easting;
            y0 = grid.northing;
        }
        for (const auto& chart : charts) {
            if (!chart)
                continue;
            const QRectF r = chart->boundsInDisplay(displayProjection, displayOrigin, ellipsoid);
            const QPointF origin(x0, y0);
            // A large chart counts when it contains the origin, even if its centre lies beyond
            // ExtentReach. The others are judged by their centre, so one stray chart does not blow
            // up the extent.
            const bool counts = r.contains(origin) || std::hypot(r.center().x() - x0, r.center().y() - y0) <= ExtentReach;
            if (!counts)
                continue;
            // The farther side counts twice because the area is symmetric about the origin: with
            // x0 = 1000 and bounds from 900 to 1300, the distances are 100 and 300 and the width
            // is 600.
            width = std::max(width, 2.0 * std::max(std::abs(x0 - r.right()), std::abs(x0 - r.left())));
            height = std::max(height, 2.0 * std::max(std::abs(y0 - r.bottom()), std::abs(y0 - r.top())));
        }
    }
    return QSizeF(width == 0.0 ? EmptyExtent : width, height == 0.0 ? EmptyExtent : height);
}

void ChartSettings::setLanesMatrix(const LanesMatrixSettings& lanes)
{
    lanesMatrix = lanes;
    if (project)
        project->setLanesMatrix(lanesMatrix.area);
}
