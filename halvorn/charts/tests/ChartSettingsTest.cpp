// The chart device's settings record through the project file, its older
// forms, its chart files and its extent.

#include "Iso8211FixtureWriter.h"

#include "application/project/ProjectSettings.h"
#include "application/project/ProjectTree.h"
#include "charts/geodesy/MapTiles.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/ChartSettings.h"

#include <QImage>
#include <QSignalSpy>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <sstream>

using boost::property_tree::ptree;
using chartstest::TempFolder;

namespace {

// Through the project file's XML text, as a saved project comes back.
ptree throughXml(const ptree& tree)
{
    // Turns each value into text and parses it again, so a test also covers what the XML form does
    // to keys and numbers. The result is a new tree that shares nothing with the one passed in.
    std::stringstream text;
    app::writeProjectXml(tree, text);
    return app::readProjectXml(text);
}

// Keys come out in the order they were added, with repeated names kept, so comparing the list also
// checks the order.
std::vector<std::string> keysOf(const ptree& node)
{
    std::vector<std::string> keys;
    for (const auto& child : node)
        keys.push_back(child.first);
    return keys;
}

// The dot in the path makes a child node: corner 0 is stored as a geometry0 node holding lat and
// long. This is the shape in which the single-chart forms keep their corners.
void putCorners(ptree& node, const std::array<CLatLong, 4>& corners)
{
    for (int i = 0; i < 4; ++i) {
        node.put("geometry" + std::to_string(i) + ".lat", corners[i].latitude);
        node.put("geometry" + std::to_string(i) + ".long", corners[i].longitude);
    }
}

// Clockwise from the north-west corner: north-west, north-east, south-east, south-west. The site
// is about 1.1 km high and 1.2 km wide, which the extent test depends on.
const std::array<CLatLong, 4> siteCorners{CLatLong(56.01, -3.02, 0), CLatLong(56.01, -3.00, 0),
                                          CLatLong(56.00, -3.00, 0), CLatLong(56.00, -3.02, 0)};

} // namespace

TEST(ChartSettings, EveryStoredFieldComesBackThroughTheProjectFile)
{
    ChartSettings saved;
    saved.googleMaps.enabled = true;
    saved.googleMaps.terrainType = GoogleMapsChartSettings::ETerrainType(2);
    WorldFileData world;
    world.corners = siteCorners;
    world.A = 0.5;
    world.E = -0.5;
    // The list gets its own copy of the record, so later changes to the local one would not reach
    // the saved settings.
    saved.charts.push_back(std::make_shared<WorldFileData>(world));
    auto raster = std::make_shared<RasterChartData>();
    raster->scaleX = 3;
    raster->rotation = 12.5;
    saved.charts.push_back(raster);
    saved.displayOrigin = CLatLong(56.005, -3.01, 0);
    saved.originOffset = CLatLong(0.25, -0.5, 0);
    saved.displayProjection = UTMProjection;
    saved.rasterOn = false;
    saved.markersOn = false;
    saved.gridLinesOn = false;
    saved.gridLinesCount = 9;
    saved.gridLinesColour = QColor(1, 2, 3, 40);
    saved.gridScaleOn = false;
    saved.gridScaleColour = QColor(4, 5, 6);
    saved.defaultTextColour = QColor(7, 8, 9);
    saved.targetId = 12;
    saved.targetType = 29;
    saved.name = "Harbour";
    saved.mosaicing = true;
    saved.mosaicingCalderwyn = false;
    saved.markersTableShow = saved.markersTableShowTime = saved.markersTableShowDepth = saved.markersTableShowId = true;
    saved.updateOriginFromGps = true;
    saved.lanesMatrix.area.laneNumber = 6;
    saved.lanesMatrix.matrixColour = QColor(10, 200, 30);

    ptree device;
    saved.save(device);
    const ptree& node = device.get_child("chart_settings");
    // These names and their order are the stored form. Renaming a key only in save would make load
    // miss the value, in this test as in existing projects.
    EXPECT_EQ(keysOf(node),
              (std::vector<std::string>{"raster_count", "chart_data0", "chart_data1", "raster_on", "markers_on",
                                        "display_origin_lat", "display_projection", "origin_offset_lat",
                                        "origin_offset_long", "display_origin_latdisplay_origin_long",
                                        "grid_lines_on", "grid_lines_count", "grid_lines_colour", "grid_scale_on",
                                        "grid_colour_on", "default_text_colour", "target_id", "target_type", "name",
                                        "googlemaps", "mosaicing", "mosaicing_calderwyn", "markers_table_show",
                                        "markers_table_show_time", "markers_table_show_depth",
                                        "markers_table_show_id", "update_origin_from_gps_on",
                                        "lanes_matrix_settings"}));
    // The grid scale's colour is stored under this key as an unsigned ARGB word: 0xFF040506, or
    // 4278453510.
    EXPECT_EQ(node.get<std::uint32_t>("grid_colour_on"), QColor(4, 5, 6).rgba());

    ChartSettings loaded;
    // The project has to be attached, and the spy connected, before load, because loading passes
    // the lanes on to the project at once.
    loaded.project = std::make_shared<app::ProjectSettings>();
    QSignalSpy lanes(loaded.project.get(), &app::ProjectSettings::lanesMatrixUpdated);
    loaded.load(throughXml(device));
    ASSERT_EQ(loaded.charts.size(), 2u);
    // Type 0 is a WorldFileData and type 1 a RasterChartData; the static_casts below rely on it.
    EXPECT_EQ(loaded.charts[0]->getType(), 0);
    EXPECT_EQ(loaded.charts[1]->getType(), 1);
    EXPECT_EQ(static_cast<WorldFileData&>(*loaded.charts[0]).A, 0.5);
    EXPECT_EQ(loaded.charts[0]->corners[1].longitude, siteCorners[1].longitude);
    EXPECT_EQ(static_cast<RasterChartData&>(*loaded.charts[1]).rotation, 12.5);
    EXPECT_TRUE(loaded.googleMaps.enabled);
    EXPECT_EQ(loaded.googleMaps.terrainType, saved.googleMaps.terrainType);
    EXPECT_EQ(loaded.displayOrigin.latitude, saved.displayOrigin.latitude);
    EXPECT_EQ(loaded.displayOrigin.longitude, saved.displayOrigin.longitude);
    EXPECT_EQ(loaded.originOffset.latitude, 0.25);
    EXPECT_EQ(loaded.originOffset.longitude, -0.5);
    EXPECT_EQ(loaded.displayProjection, UTMProjection);
    EXPECT_FALSE(loaded.rasterOn);
    EXPECT_FALSE(loaded.markersOn);
    EXPECT_FALSE(loaded.gridLinesOn);
    EXPECT_EQ(loaded.gridLinesCount, 9);
    // Compared as whole words so that the alpha of 40 counts too.
    EXPECT_EQ(loaded.gridLinesColour.rgba(), saved.gridLinesColour.rgba());
    EXPECT_FALSE(loaded.gridScaleOn);
    EXPECT_EQ(loaded.gridScaleColour, saved.gridScaleColour);
    EXPECT_EQ(loaded.defaultTextColour, saved.defaultTextColour);
    EXPECT_EQ(loaded.targetId, 12);
    EXPECT_EQ(loaded.targetType, 29);
    EXPECT_EQ(loaded.name, "Harbour");
    EXPECT_TRUE(loaded.mosaicing);
    EXPECT_FALSE(loaded.mosaicingCalderwyn);
    EXPECT_TRUE(loaded.markersTableShow && loaded.markersTableShowTime && loaded.markersTableShowDepth &&
                loaded.markersTableShowId);
    EXPECT_TRUE(loaded.updateOriginFromGps);
    EXPECT_EQ(loaded.lanesMatrix.area.laneNumber, 6u);
    EXPECT_EQ(loaded.lanesMatrix.matrixColour, saved.lanesMatrix.matrixColour);
    // Loading announces the lanes exactly once, and the project then holds the same area as the
    // settings.
    ASSERT_EQ(lanes.count(), 1);
    EXPECT_EQ(loaded.project->lanesMatrix().laneNumber, 6u);
    const CLatLong effective = loaded.effectiveDisplayOrigin();
    // The offset is added to the stored origin without changing it: 56.005 + 0.25 = 56.255 and
    // -3.01 - 0.5 = -3.51.
    EXPECT_DOUBLE_EQ(effective.latitude, saved.displayOrigin.latitude + 0.25);
    EXPECT_DOUBLE_EQ(effective.longitude, saved.displayOrigin.longitude - 0.5);

    ChartSettings untouched;
    untouched.name = "kept";
    // A tree without a chart_settings node leaves the record as it was instead of resetting it.
    untouched.load(ptree());
    EXPECT_EQ(untouched.name, "kept");
}

TEST(ChartSettings, AnUnusableDisplayOriginTakesTheFirstChartsCentre)
{
    struct Case {
        double lat, lon;
        bool keeps;
    };
    // Zero for both values counts as no origin, while a zero latitude alone is valid, as (0, 7)
    // shows. Latitudes beyond 90 and longitudes beyond 180 are refused, but -180 itself is kept.
    const std::vector<Case> cases{{0, 0, false}, {95, 10, false}, {10, 200, false}, {-91, 0, false},
                                  {10, -180, true}, {0, 7, true}};
    WorldFileData chart;
    chart.corners = siteCorners;
    const CLatLong centre = chart.getCentre();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lat) + " " + std::to_string(c.lon));
        ChartSettings saved;
        saved.charts.push_back(std::make_shared<WorldFileData>(chart));
        saved.displayOrigin = CLatLong(c.lat, c.lon, 0);
        ptree device;
        saved.save(device);
        ChartSettings loaded;
        loaded.load(device);
        // The two values are replaced together: for (95, 10) the longitude of 10 is given up as
        // well, though it is in range by itself.
        EXPECT_EQ(loaded.displayOrigin.latitude, c.keeps ? c.lat : centre.latitude);
        EXPECT_EQ(loaded.displayOrigin.longitude, c.keeps ? c.lon : centre.longitude);
    }
}

TEST(ChartSettings, TheOldestSingleChartFormIsPlacedOnWgs84FromItsAnchorCorner)
{
    struct Case {
        int origin;
        CLatLong anchor;
    };
    WorldFileData probe;
    probe.corners = siteCorners;
    // The stored code picks the anchor: 0 is the north-west corner, 1 the south-west, 2 the
    // north-east, 3 the south-east and 4 the centre. A code outside these, such as 7, falls back
    // to the north-west corner.
    const std::vector<Case> cases{{0, siteCorners[0]}, {1, siteCorners[3]}, {2, siteCorners[1]},
                                  {3, siteCorners[2]}, {4, probe.getCentre()}, {7, siteCorners[0]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        ptree device;
        // Without a chart count or a kind flag in the node, load takes it for the oldest form.
        ptree& node = device.add_child("chart_settings", ptree());
        putCorners(node, siteCorners);
        node.put("skew", 0.1);
        node.put("origin", c.origin);
        node.put("width", 640);
        ChartSettings loaded;
        loaded.load(throughXml(device));
        // Count and kind must be right before the cast, so these two checks stop the test.
        ASSERT_EQ(loaded.charts.size(), 1u);
        ASSERT_EQ(loaded.charts[0]->getType(), 0);
        const auto& chart = static_cast<const WorldFileData&>(*loaded.charts[0]);
        // The skew passes through single precision on its way to B, so 0.1 arrives as about
        // 0.1000000015. The next check makes sure that the plain double is not what is stored.
        EXPECT_EQ(chart.B, static_cast<double>(0.1f));
        EXPECT_NE(chart.B, 0.1);
        EXPECT_EQ(chart.D, 0.0);
        // This form takes no pixel scale from the node, so the chart gets one unit per pixel, with
        // rows running downwards.
        EXPECT_EQ(chart.A, 1.0);
        EXPECT_EQ(chart.E, -1.0);
        EXPECT_NEAR(chart.origin.latitude, c.anchor.latitude, 1e-12);
        EXPECT_NEAR(chart.origin.longitude, c.anchor.longitude, 1e-12);
        // The expected grid position uses the zone in which the anchor itself lies; C and F are
        // then its easting and northing.
        const CUTMEastingNorthing grid = latLongToUTM(c.anchor, 9, getUTMZone(c.anchor, true));
        EXPECT_NEAR(chart.C, grid.easting, 1e-6);
        EXPECT_NEAR(chart.F, grid.northing, 1e-6);
        // The record's own zone and ellipsoid stay as reset.
        EXPECT_EQ(chart.gridEllipsoid, 9);
        // With no display origin stored, the chart's centre is the display origin.
        EXPECT_NEAR(loaded.displayOrigin.latitude, probe.getCentre().latitude, 1e-12);
    }
}

TEST(ChartSettings, TheSingleChartFormWithItsKindFlagGivesThatKind)
{
    // Both kinds of data are put in the node each time, so the flag alone must decide which one is
    // read.
    for (const bool raster : {true, false}) {
        SCOPED_TRACE(raster);
        ptree device;
        ptree& node = device.add_child("chart_settings", ptree());
        node.put("using_raster_data", raster);
        putCorners(node, siteCorners);
        // Set to show that it is ignored here: B has to stay 0, unlike in the oldest form, where
        // the skew goes into B.
        node.put("skew", 0.5);
        node.put("world_file_data.A", 2.0);
        node.put("chart_raster_data.scaleX", 4.0);
        ChartSettings loaded;
        loaded.load(device);
        ASSERT_EQ(loaded.charts.size(), 1u);
        EXPECT_EQ(loaded.charts[0]->getType(), raster ? 1 : 0);
        if (raster) {
            EXPECT_EQ(static_cast<RasterChartData&>(*loaded.charts[0]).scaleX, 4.0);
        } else {
            const auto& chart = static_cast<WorldFileData&>(*loaded.charts[0]);
            EXPECT_EQ(chart.A, 2.0);
            EXPECT_EQ(chart.B, 0.0);   // no skew step for this form
        }
        // The corners are read from the same geometry keys whichever kind of chart is made.
        EXPECT_EQ(loaded.charts[0]->corners[2].latitude, siteCorners[2].latitude);
    }
}

TEST(ChartSettings, MarkersKeptWithTheChartMoveToTheProjectUpToTheFirstGap)
{
    ptree device;
    ptree& node = device.add_child("chart_settings", ptree());
    // A count of zero means the node holds no charts; the markers beside it still have to be
    // found.
    node.put("raster_count", 0);
    // Number 2 is left out on purpose. Reading stops at the first missing number, so marker3 is
    // not moved and two markers arrive.
    for (int n : {0, 1, 3}) {
        ptree& marker = node.add_child("marker" + std::to_string(n), ptree());
        marker.put("id", "old-" + std::to_string(n));
        marker.put("lat", 50.0 + n);
        marker.put("long", 1.0);
    }
    ChartSettings loaded;
    // The markers go to the project, so it must be attached before load.
    loaded.project = std::make_shared<app::ProjectSettings>();
    std::vector<std::string> events;
    QObject::connect(loaded.project.get(), &app::ProjectSettings::chartMarkersUpdated, [&] { events.push_back("updated"); });
    QObject::connect(loaded.project.get(), &app::ProjectSettings::chartMarkerAdded, [&] { events.push_back("added"); });
    loaded.load(throughXml(device));
    ASSERT_EQ(loaded.project->chartMarkers().size(), 2u);
    EXPECT_EQ(loaded.project->chartMarkers()[0]->getId(), "old-0");
    EXPECT_EQ(loaded.project->chartMarkers()[1]->getPosition().latitude, 51.0);
    // Markers are handed over one at a time, and for each the general update comes before the
    // notice that one was added. Listeners see this order, so swapping the two signals would break
    // the test.
    EXPECT_EQ(events, (std::vector<std::string>{"updated", "added", "updated", "added"}));
}

TEST(ChartSettings, ChartFilesAreListedUnderTheirTreePaths)
{
    ChartSettings settings;
    auto chart = std::make_shared<WorldFileData>();
    chart->rasterFile = "/data/charts/harbour.png";
    auto child = std::make_shared<RasterChartData>();
    child->rasterFile = "/data/charts/berth.png";
    // This child has no raster file, and neither has the second chart added below; both must be
    // absent from the result, not listed with an empty name.
    auto bare = std::make_shared<RasterChartData>();
    chart->children = {child, bare};
    settings.charts = {chart, std::make_shared<WorldFileData>()};
    // An entry already under the key must be overwritten; a plain map insert would keep "stale".
    std::map<std::string, std::string> files{{"devices.device.chart_settings.chart_data0.raster", "stale"}};
    settings.collectChartFiles(files, "devices.device");
    EXPECT_EQ(files, (std::map<std::string, std::string>{
                         {"devices.device.chart_settings.chart_data0.raster", "/data/charts/harbour.png"},
                         {"devices.device.chart_settings.chart_data0.child_chart_0.raster", "/data/charts/berth.png"}}));

    // The keys name the values where save puts them.
    ptree tree;
    // The dotted path creates both levels, giving save the same device node that the collected
    // keys start from. A key with no value behind it makes get throw, which fails the test.
    settings.save(tree.add_child("devices.device", ptree()));
    for (const auto& [key, file] : files)
        EXPECT_EQ(tree.get<std::string>(key), file);
}

TEST(ChartSettings, TheExtentCoversTheChartsNearTheDisplayOrigin)
{
    ChartSettings settings;
    // With no charts to measure, the extent is a default square of 250 by 250.
    EXPECT_EQ(settings.getChartExtent(), QSizeF(250, 250));

    settings.displayOrigin = CLatLong(56.005, -3.01, 0);
    for (const int projection : {WebMercatorProjection, UTMProjection}) {
        SCOPED_TRACE(projection);
        settings.displayProjection = projection;
        WorldFileData far;
        // About 120 km north: neither holding the origin nor within reach.
        for (int k = 0; k < 4; ++k)
            far.corners[k] = CLatLong(siteCorners[k].latitude + 1.08, siteCorners[k].longitude, 0);
        settings.charts = {std::make_shared<WorldFileData>(far)};
        // A chart out of reach does not count, so the default square is returned although the list
        // is not empty.
        EXPECT_EQ(settings.getChartExtent(), QSizeF(250, 250));

        WorldFileData near;
        near.corners = siteCorners;
        // The far chart stays in the list, so the extent below also proves that it does not widen
        // the result.
        settings.charts.push_back(std::make_shared<WorldFileData>(near));
        const QRectF r = near.boundsInDisplay(projection, settings.displayOrigin, 9);
        double x0, y0;
        // Brings the display origin into the plane of the bounds: grid metres for UTM, otherwise
        // map pixels multiplied by the metres per pixel at the origin's latitude.
        if (projection == UTMProjection) {
            const auto g = latLongToUTM(settings.displayOrigin, 9, getUTMZone(settings.displayOrigin, true));
            x0 = g.easting;
            y0 = g.northing;
        } else {
            const double s = metresPerMapPixel(settings.displayOrigin.latitude, 17);
            x0 = longitudeToMapPixelX(settings.displayOrigin.longitude) * s;
            y0 = latitudeToMapPixelY(settings.displayOrigin.latitude) * s;
        }
        // The formula below is for a chart that holds the origin, so this has to be true first.
        ASSERT_TRUE(r.contains(QPointF(x0, y0)));
        const QSizeF extent = settings.getChartExtent();
        // The extent is centred on the display origin, so it is twice the distance to the farther
        // edge. With edges 600 m to one side and 650 m to the other, the width would be 1300 m,
        // not 1250 m.
        EXPECT_NEAR(extent.width(), 2 * std::max(std::abs(x0 - r.left()), std::abs(x0 - r.right())), 1e-6);
        EXPECT_NEAR(extent.height(), 2 * std::max(std::abs(y0 - r.top()), std::abs(y0 - r.bottom())), 1e-6);
        // Keeps the default of 250 from passing as a measured width.
        EXPECT_GT(extent.width(), 1000);   // the site is over a kilometre across
    }
}

TEST(ChartSettings, LanesSetOnTheChartReachTheProject)
{
    ChartSettings settings;
    // Attached before the lanes are set, since setLanesMatrix passes them on through the project.
    settings.project = std::make_shared<app::ProjectSettings>();
    QSignalSpy updated(settings.project.get(), &app::ProjectSettings::lanesMatrixUpdated);
    LanesMatrixSettings lanes;
    // The default area already has four points; this is checked before the third is overwritten.
    ASSERT_EQ(lanes.area.points.size(), 4u);
    lanes.area.points[2] = {-3.0, 56.0, 0};
    lanes.area.laneNumber = 11;
    settings.setLanesMatrix(lanes);
    ASSERT_EQ(updated.count(), 1);
    // First argument of the first signal, taken out of its QVariant; a failed conversion would
    // give a default-built area, and the lane number of 11 would not match.
    const auto sent = updated.at(0).at(0).value<devset::AreaDefinitionSettings>();
    EXPECT_EQ(sent.laneNumber, 11u);
    // Both lists are turned into text by the same function, which compares all points at once.
    EXPECT_EQ(devset::pointListText(sent.points), devset::pointListText(lanes.area.points));
    EXPECT_EQ(settings.lanesMatrix.area.laneNumber, 11u);
}

namespace {

TEST(LanesMatrix, TheColourComesFirstSignedThenTheAreaAndTheEarlierUnsignedColourStillReads)
{
    LanesMatrixSettings lanes;
    lanes.matrixColour = QColor(10, 20, 30);
    boost::property_tree::ptree chart;
    lanes.save(chart);
    lanes.save(chart);   // each save adds its own node
    ASSERT_EQ(chart.count("lanes_matrix_settings"), 2u);
    // Both nodes were saved from the same record, so it does not matter which of them is returned
    // here or read by load below.
    const auto& node = chart.get_child("lanes_matrix_settings");
    auto key = node.begin();
    EXPECT_EQ(key->first, "matrix_colour");
    // 0xFF0A141E written as a signed word is -16116706; the unsigned form would be 4278850590.
    EXPECT_EQ(key->second.data(), std::to_string(std::int32_t(QColor(10, 20, 30).rgb())));
    EXPECT_EQ((++key)->first, "area_definition_settings");

    LanesMatrixSettings back;
    back.load(chart);
    EXPECT_EQ(back.matrixColour, QColor(10, 20, 30));
    EXPECT_EQ(back.area.points.size(), 4u);

    boost::property_tree::ptree earlier;
    // 0xFF0000FF is 4278190335, too large for a signed 32-bit word, so a reader that takes signed
    // numbers alone would fail on it.
    earlier.put("lanes_matrix_settings.matrix_colour", std::to_string(0xFF0000FFu));
    LanesMatrixSettings old;
    old.load(earlier);
    EXPECT_EQ(old.matrixColour, QColor(Qt::blue));
    // Putting a value under an existing path replaces it and adds no second node. The word is not
    // a number, so the record keeps the blue from the load before.
    earlier.put("lanes_matrix_settings.matrix_colour", "purple");
    old.load(earlier);
    EXPECT_EQ(old.matrixColour, QColor(Qt::blue));
}

} // namespace
