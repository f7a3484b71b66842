/*
 * Tests the chart records: loading from and saving to a property tree, corner positions worked out
 * from a picture and its placement, world files, and display bounds. Records that need a picture
 * get a small white PNG in a temporary folder, which has to outlive the test's use of the path.
 * Placement tests set the origin, scales and pixmap first and then call update, since the corners
 * are read from its result. Expected distances follow from the picture's size less one pixel,
 * times the scale.
 */
#include "Iso8211FixtureWriter.h"

#include "application/project/AppProjects.h"
#include "charts/geodesy/MapTiles.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/records/ChartData.h"

#include <QImage>
#include <QPixmap>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <fstream>

using boost::property_tree::ptree;
using chartstest::TempFolder;

namespace {

// The file name is fixed, so a second call for the same folder replaces the picture. Tests also
// rely on it for the record name "site-plan".
std::string picture(const TempFolder& folder, int w, int h)
{
    const std::string path = folder.path() + "/site-plan.png";
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    image.save(QString::fromStdString(path));
    return path;
}

// Line ends are stripped; a file that cannot be opened gives an empty list.
std::vector<std::string> lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

} // namespace

TEST(ChartData, MissingKeysTakeDefaultsAndMissingCornersStay)
{
    WorldFileData data;
    // Values other than the defaults, to show that load resets a missing key and does not just
    // leave the member alone.
    data.transparency = 0.3f;
    data.greyScale = true;
    // Corner 2 has no entry in the tree at all, so this value must survive the load.
    data.corners[2] = CLatLong(5, 6, 0);
    ptree node;
    node.put("geometry0.lat", 1.5);
    node.put("geometry0.long", 2.5);
    node.put("geometry1.lat", 95.0); // not a valid latitude: the corner stays
    data.load(node);
    EXPECT_EQ(data.transparency, 1.0f);
    EXPECT_FALSE(data.greyScale);
    EXPECT_EQ(data.corners[0].latitude, 1.5);
    EXPECT_EQ(data.corners[1].latitude, 0);
    EXPECT_EQ(data.corners[2].latitude, 5);
    EXPECT_EQ(data.corners[2].longitude, 6);
}

TEST(ChartData, RasterInAMissingFolderIsLookedForInTheDataFolder)
{
    RasterChartData data;
    ptree node;
    node.put("raster", "/no/such/folder/Harbour Plan.v2.png");
    data.load(node);
    EXPECT_EQ(QString::fromStdString(data.rasterFile), app::getDataLocation() + "Charts/Harbour Plan.v2.png");
    // Only the last extension is cut off, so the dot before "v2" stays in the name.
    EXPECT_EQ(data.name, "Harbour Plan.v2");
    // The pixmap object exists even though no picture was found; it is merely null.
    ASSERT_TRUE(data.pixmap);
    EXPECT_TRUE(data.pixmap->isNull());
}

TEST(ChartData, ChildRecordsByType)
{
    WorldFileData parent;
    ptree node;
    // The count promises four entries, more than the tree holds.
    node.put("child_data_count", 4);
    node.put("child_chart_0.transparency", 0.5);
    node.put("child_chart_1.type", 1);
    node.put("child_chart_2.type", 7);
    // child_chart_3 is missing: the entry is left out
    parent.load(node);
    // Fatal on mismatch, because the lines below index into the list.
    ASSERT_EQ(parent.children.size(), 3u);
    EXPECT_EQ(parent.children[0]->getType(), 0);
    EXPECT_EQ(parent.children[0]->transparency, 0.5f);
    EXPECT_EQ(parent.children[1]->getType(), 1);
    // The unknown type 7 falls back to type 0, the same as the first entry, which has no type key.
    EXPECT_EQ(parent.children[2]->getType(), 0);
}

TEST(ChartData, SaveAndLoadKeepEveryKey)
{
    TempFolder folder;
    // A raster record inside a world file record, so one save covers both kinds and the nesting.
    auto raster = std::make_shared<RasterChartData>();
    raster->scaleX = 0.25;
    raster->scaleY = -0.5;
    raster->rotation = 12.5;
    raster->chartOrigin = BaseChartData::Centre;
    raster->origin = CLatLong(-33.5, 151.25, 0);
    WorldFileData world;
    world.rasterFile = picture(folder, 4, 3);
    world.transparency = 0.75f;
    world.greyScale = true;
    // Every number differs, so a swapped corner or a swapped field shows up.
    world.corners = {CLatLong(1, 2, 3), CLatLong(4, 5, 6), CLatLong(7, 8, 9), CLatLong(10, 11, 12)};
    world.A = 0.5;
    world.D = 0.01;
    world.B = 0.02;
    world.E = -0.5;
    world.C = 452311.25;
    world.F = 6000000.5;
    world.zone = CUTMZone(56, 'H', false);
    world.gridEllipsoid = 3;
    world.chartOrigin = BaseChartData::BottomRight;
    world.children.push_back(raster);

    ptree node;
    world.save(node);
    std::vector<std::string> keys;
    for (const auto& child : node)
        keys.push_back(child.first);
    // A ptree keeps its children in the order they were added, so this pins the order of the keys
    // as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"transparency", "grey_scale", "geometry0", "geometry1", "geometry2",
                                              "geometry3", "raster", "world_file_data", "child_data_count",
                                              "child_chart_0"}));
    EXPECT_EQ(node.get<std::string>("world_file_data.parallel"), "H");
    EXPECT_EQ(node.get<int>("child_chart_0.type"), 1);
    EXPECT_EQ(node.get<double>("child_chart_0.chart_raster_data.lng"), 151.25);

    WorldFileData back;
    back.load(node);
    EXPECT_EQ(back.transparency, 0.75f);
    EXPECT_TRUE(back.greyScale);
    EXPECT_EQ(back.corners[3].longitude, 11);
    EXPECT_EQ(back.corners[3].height, 12);
    EXPECT_EQ(back.rasterFile, world.rasterFile);
    // No name key is among those saved: the name comes from the raster path.
    EXPECT_EQ(back.name, "site-plan");
    // The width is that of the PNG, so loading has read the picture from disk.
    EXPECT_EQ(back.pixelWidth(), 4);
    EXPECT_EQ(back.A, 0.5);
    EXPECT_EQ(back.D, 0.01);
    EXPECT_EQ(back.B, 0.02);
    EXPECT_EQ(back.E, -0.5);
    EXPECT_EQ(back.C, 452311.25);
    EXPECT_EQ(back.F, 6000000.5);
    EXPECT_EQ(back.zone.toString(), "56H");
    EXPECT_EQ(back.gridEllipsoid, 3);
    EXPECT_EQ(back.chartOrigin, BaseChartData::BottomRight);
    ASSERT_EQ(back.children.size(), 1u);
    const auto* child = dynamic_cast<const RasterChartData*>(back.children[0].get());
    // Shows that the child came back as the raster kind, and guards the dereferences below.
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->scaleX, 0.25);
    EXPECT_EQ(child->scaleY, -0.5);
    EXPECT_EQ(child->rotation, 12.5);
    EXPECT_EQ(child->chartOrigin, BaseChartData::Centre);
    EXPECT_EQ(child->origin.latitude, -33.5);
    EXPECT_EQ(child->origin.longitude, 151.25);
}

TEST(ChartData, WorldFileCornersFromTheParameters)
{
    TempFolder folder;
    WorldFileData data;
    data.rasterFile = picture(folder, 201, 101);
    data.pixmap = std::make_shared<QPixmap>(QString::fromStdString(data.rasterFile));
    data.A = 0.5;
    data.E = -0.5;
    data.origin = CLatLong(50, -3, 0);
    // The origin is given both as latitude and longitude and as grid coordinates, in one zone and
    // on one ellipsoid; the checks below project the corners with the same two.
    data.zone = getUTMZone(data.origin, true);
    data.originGrid = latLongToUTM(data.origin, 9, data.zone);
    data.update();
    EXPECT_EQ(data.name, "site-plan");
    EXPECT_TRUE(data.isValid());
    EXPECT_EQ(data.corners[0].latitude, 50);
    const CUTMEastingNorthing c1 = latLongToUTM(data.corners[1], 9, data.zone);
    const CUTMEastingNorthing c3 = latLongToUTM(data.corners[3], 9, data.zone);
    // 201 pixels have 200 steps between their centres: 200 times 0.5 m is 100 m east. Down the
    // side, 100 steps of -0.5 m give -50 m.
    EXPECT_NEAR(c1.easting - data.originGrid.easting, 100, 1e-3);
    EXPECT_NEAR(c1.northing - data.originGrid.northing, 0, 1e-3);
    EXPECT_NEAR(c3.northing - data.originGrid.northing, -50, 1e-3);
    EXPECT_NEAR(c3.easting - data.originGrid.easting, 0, 1e-3);

    // The same origin now marks the middle, so corner 0 moves half the size away: 50 m west and 25
    // m north.
    data.chartOrigin = BaseChartData::Centre;
    data.update();
    const CUTMEastingNorthing centre0 = latLongToUTM(data.corners[0], 9, data.zone);
    EXPECT_NEAR(centre0.easting - data.originGrid.easting, -50, 1e-3);
    EXPECT_NEAR(centre0.northing - data.originGrid.northing, 25, 1e-3);
}

TEST(ChartData, RotatedRasterRunsItsFirstRowSouth)
{
    TempFolder folder;
    RasterChartData data;
    data.rasterFile = picture(folder, 101, 51);
    data.pixmap = std::make_shared<QPixmap>(QString::fromStdString(data.rasterFile));
    data.origin = CLatLong(10, 20, 0);
    data.update();
    // Unrotated, corner 0 is the origin, corner 1 lies due east of it and corner 3 to the south.
    EXPECT_EQ(data.corners[0].latitude, 10);
    EXPECT_GT(data.corners[1].longitude, 20);
    EXPECT_NEAR(data.corners[1].latitude, 10, 1e-12);
    EXPECT_LT(data.corners[3].latitude, 10);

    // A quarter turn clockwise about the origin: corner 0 stays, and the row that ran east now
    // runs south along the 20 E meridian.
    data.rotation = 90;
    data.update();
    EXPECT_NEAR(data.corners[0].latitude, 10, 1e-12);
    EXPECT_LT(data.corners[1].latitude, 10);
    EXPECT_NEAR(data.corners[1].longitude, 20, 1e-9);
    // 100 pixels of 1 m: the first row ends about 100 m south.
    const double metres = (10 - data.corners[1].latitude) * 110600;
    EXPECT_NEAR(metres, 100, 1);
}

TEST(ChartData, WorldFilesHoldSixLines)
{
    TempFolder folder;
    WorldFileData world;
    world.A = 1;
    world.D = 0;
    world.B = 0;
    world.E = -1;
    world.C = 452311.25;
    world.F = 5.5;
    const std::string path = folder.path() + "/out.tfw";
    ASSERT_TRUE(world.writeWorldFile(QString::fromStdString(path)));
    // The lines come in the order A, D, B, E, C, F, each with six decimals.
    EXPECT_EQ(lines(path), (std::vector<std::string>{"1.000000", "0.000000", "0.000000", "-1.000000",
                                                     "452311.250000", "5.500000"}));
    // A path that cannot be opened is reported by the return value.
    EXPECT_FALSE(world.writeWorldFile(QString::fromStdString(folder.path() + "/no/such/folder/x.tfw")));

    RasterChartData raster;
    raster.rasterFile = picture(folder, 101, 51);
    raster.pixmap = std::make_shared<QPixmap>(QString::fromStdString(raster.rasterFile));
    raster.origin = CLatLong(50, -3, 0);
    raster.scaleX = 2;
    raster.scaleY = -2;
    raster.update();
    const std::string rasterPath = folder.path() + "/raster.tfw";
    ASSERT_TRUE(raster.writeWorldFile(QString::fromStdString(rasterPath)));
    const std::vector<std::string> text = lines(rasterPath);
    ASSERT_EQ(text.size(), 6u);
    // The steps are compared with the scales of 2 and -2 set above, loosely enough for small
    // differences between ground and grid distance.
    EXPECT_NEAR(std::stod(text[0]), 2, 0.05); // metres per pixel along a row
    EXPECT_NEAR(std::stod(text[3]), -2, 0.05);

    RasterChartData thin;
    thin.pixmap = std::make_shared<QPixmap>(); // no picture: no per-pixel steps
    EXPECT_FALSE(thin.writeWorldFile(QString::fromStdString(folder.path() + "/thin.tfw")));
}

TEST(ChartData, BoundsInDisplay)
{
    WorldFileData data;
    // Corners run clockwise from the north-west: north-west, north-east, south-east, south-west.
    data.corners = {CLatLong(10.1, 20, 0), CLatLong(10.1, 20.1, 0), CLatLong(10, 20.1, 0), CLatLong(10, 20, 0)};
    const CLatLong origin(10, 20, 0);
    const QRectF utm = data.boundsInDisplay(1, origin, 9);
    const CUTMZone zone = getUTMZone(origin, true);
    // The box is west of its zone's central meridian, 21 E, where meridians lean towards the
    // centre going north. The southern of the two western corners is therefore the leftmost.
    EXPECT_NEAR(utm.left(), latLongToUTM(data.corners[3], 9, zone).easting, 1e-6);
    // Top is the smaller northing, so the rectangle's y grows northwards. A parallel is not level
    // on the grid, hence the minimum over both southern corners.
    EXPECT_NEAR(utm.top(),
                std::min(latLongToUTM(data.corners[2], 9, zone).northing, latLongToUTM(data.corners[3], 9, zone).northing),
                1e-6);
    EXPECT_NEAR(utm.bottom(), latLongToUTM(data.corners[0], 9, zone).northing, 1e-6);
    const QRectF mercator = data.boundsInDisplay(0, origin, 9);
    // One scale, taken at the origin's latitude of 10, turns map pixels into metres for the whole
    // rectangle.
    const double m = metresPerMapPixel(10, 17);
    EXPECT_NEAR(mercator.left(), longitudeToMapPixelX(20) * m, 1e-6);
    EXPECT_NEAR(mercator.right(), longitudeToMapPixelX(20.1) * m, 1e-6);
    EXPECT_GT(mercator.height(), 0);
    EXPECT_NEAR(data.getCentre().latitude, 10.05, 1e-12);
    EXPECT_NEAR(data.getCentre().longitude, 20.05, 1e-12);
}
