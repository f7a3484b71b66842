// The chart as the 3-D scene's seafloor: which cell a point falls in, how
// deep the readings say the floor is, how fine the tiles may be, and, drawn
// off-screen with tiles from the stand-in static-map server (tools/webmapsim)
// on 127.0.0.1 in the test's own network namespace, each tile's colour under
// the camera as it moves and the floor at the scene's depth.
#include "devices/chart/views/renderers/ChartSeafloorCells.h"
#include "devices/chart/views/renderers/DeviceChartSceneRenderer.h"
#include "devices/chart/views/ChartFamily.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/webmap/WebMapSettings.h"
#include "devices/chart/webmap/testsupport/StandInTiles.h"
#include "devices/scene/model/DeviceScene.h"
#include "devices/scene/model/SceneTerrainData.h"

#include "application/geodesy/Geodesy.h"
#include "application/settings/GoogleMapsAppSettings.h"
#include "charts/geodesy/MapTiles.h"
#include "opengl/testsupport/OffscreenGL.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <set>

namespace views {
namespace {

constexpr double kLat = 57.15;
constexpr double kLon = -2.09;

// Cells are 64 m wide and centred on multiples of 64, so cell 0 runs from -32 up to but not
// including 32. That puts 32.0 in cell 1, -32.0 still in cell 0 and 96.0 in cell 2. Both axes
// follow the same rule.
TEST(ChartSeafloorCells, APointBelongsToTheCellWhoseHalfOpenSpanHoldsIt)
{
    const struct {
        double at;
        int cell;
    } cases[] = {{32.0, 1}, {31.9, 0}, {-32.0, 0}, {-32.1, -1}, {0.0, 0}, {96.0, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(seafloorCellOf(c.at, 0.0).x(), c.cell) << c.at;
        EXPECT_EQ(seafloorCellOf(0.0, c.at).y(), c.cell) << c.at;
    }
}

TEST(ChartSeafloorCells, TheReadingsOfAPlaceGiveItsDepth)
{
    // With a default of 50: a depth alone is raised by a tenth, 20 to 22, and several are averaged
    // first, 19 and 21 giving the same. A depth and an altitude add up, 20 + 30 = 50. An altitude
    // alone gives 66 for 60 but stays 40 for 40, and no reading gives the default.
    const struct {
        QList<float> depths;
        QList<float> altitudes;
        double expected;
    } cases[] = {
        {{}, {60.0f}, 66.0}, {{}, {40.0f}, 40.0}, {{20.0f}, {}, 22.0}, {{20.0f}, {30.0f}, 50.0}, {{}, {}, 50.0},
        {{19.0f, 21.0f}, {}, 22.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(seafloorDepthEstimate(c.depths, c.altitudes, 50.0), c.expected, 1e-9);
    // Means are rounded to a tenth, with the half going up: 2.25, which float holds exactly, gives
    // 2.3.
    EXPECT_DOUBLE_EQ(roundedMean({2.25f}), 2.3);
    EXPECT_DOUBLE_EQ(roundedMean({2.24f}), 2.2);
}

// A place that has held more readings than its record keeps: the depth is
// the mean of all it was given, as the scene reports them.
TEST(ChartSeafloorCells, APlacesDepthTakesInEveryReadingItWasGiven)
{
    gui::DeviceScene scene(gui::DeviceCatalogue().findType(gui::DeviceScene::kTypeId));
    gui::SceneTerrainData reported;
    // Keeps the latest report, which after the loops is the one for the last sample.
    QObject::connect(&scene, &gui::DeviceScene::depthUpdated, [&](gui::SceneTerrainData r) { reported = r; });
    const app::GeoPosition place(app::CLatLong(kLat, kLon, -20.0));
    // The first loop fills the record with 10 m readings and the second adds as many of 100 m. The
    // mean of all is 55, so the estimate is 60.5; a mean over the latest readings alone would be
    // 100 and give 110.
    const int each = gui::SceneTerrainGrid::kMaxSamplesPerList;
    for (int i = 0; i < each; ++i)
        scene.addTerrainSample(place, 10.0f, gui::SceneTerrainGrid::Kind::Depth);
    for (int i = 0; i < each; ++i)
        scene.addTerrainSample(place, 100.0f, gui::SceneTerrainGrid::Kind::Depth);
    ASSERT_EQ(scene.terrainData().size(), 1u);
    EXPECT_NEAR(seafloorDepthEstimate(reported, 50.0), 1.1 * 55.0, 1e-9);
}

TEST(ChartSeafloorCells, TheBlockNeedsAtMostThirtySixTiles)
{
    // A 448 m square about the position, as the renderer's block.
    const app::GeoPosition at(app::CLatLong(kLat, kLon, 0.0));
    // Half the side, 224 m, as degrees of latitude. A degree of longitude is shorter by the cosine
    // of the latitude, so dLon has to be larger by the same factor to cover the same distance.
    const double dLat = 224.0 / 6378137.0 * 180.0 / M_PI;
    const double dLon = dLat / std::cos(kLat * M_PI / 180.0);
    const app::CLatLong corners[4] = {{kLat - dLat, kLon - dLon, 0}, {kLat + dLat, kLon - dLon, 0},
                                      {kLat - dLat, kLon + dLon, 0}, {kLat + dLat, kLon + dLon, 0}};
    QRect tiles;
    const int zoom = seafloorTileZoom(corners, tiles);
    EXPECT_LE(tiles.width() * tiles.height(), 36);
    // Tile rows count from north to south, so the southern edge gives the bottom row.
    EXPECT_EQ(tiles.left(), longitudeToMapTileX(kLon - dLon, zoom));
    EXPECT_EQ(tiles.bottom(), latitudeToMapTileY(kLat - dLat, zoom));
    // One level finer would need more.
    QRect finer(QPoint(longitudeToMapTileX(kLon - dLon, zoom + 1), latitudeToMapTileY(kLat + dLat, zoom + 1)),
                QPoint(longitudeToMapTileX(kLon + dLon, zoom + 1), latitudeToMapTileY(kLat - dLat, zoom + 1)));
    // Together with the limit above this pins the zoom to the finest that fits. A tile here is
    // about 166 m wide at zoom 17, 83 m at 18 and 41 m at 19, where 448 m would need eleven or
    // more each way.
    EXPECT_GT(finer.width() * finer.height(), 36);
}

class ChartSceneSeafloor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A fatal failure inside start() ends SetUp here, and gtest then skips the test body
        // instead of waiting for tiles that cannot come.
        ASSERT_NO_FATAL_FAILURE(server.start(QStringLiteral(HALVORN_WEBMAP_TILES)));
        webmaptest::useStandInServer(server, dir.path() + "/Google");

        // The family must be registered before createDevice can make a chart from its type id.
        gui::registerChartFamily();
        chart = std::dynamic_pointer_cast<gui::DeviceChart>(
            gui::createDevice(gui::DeviceChart::kTypeId));
        ASSERT_TRUE(chart);
        chart->setDeviceID(1);
        chart->settings.googleMaps.enabled = true;
        chart->settings.googleMaps.terrainType = GoogleMapsChartSettings::ETerrainType(1);
        scene = std::make_shared<gui::DeviceScene>(gui::DeviceCatalogue().findType(gui::DeviceScene::kTypeId));
        scene->setDeviceID(1);
        scene->settings().terrainMorph = devset::DeviceSceneSettings::eDefaultDepth;
    }
    void TearDown() override
    {
        // The request count is kept in the application's settings and would otherwise carry over
        // into the next test.
        QSettings().remove("google_maps_quota");
        gui::clearDeviceFamilies();
        server.stop();
    }

    // Looking straight down from the position, 3 m above the default floor.
    void frame(opengl::test::OffscreenGL& offscreen, DeviceChartSceneRenderer& renderer, const app::GeoPosition& camera)
    {
        offscreen.begin(Qt::black);
        // prepare() moves the block of cells to the camera before draw() uses them.
        renderer.prepare(offscreen.gl(), camera);
        QMatrix4x4 frame;
        app::latLongFrameMatrix(camera.position(), 0.0, frame);
        const QVector3D up(frame(1, 0), frame(1, 1), frame(1, 2));
        const QVector3D north(frame(2, 0), frame(2, 1), frame(2, 2));
        QMatrix4x4 view;
        // The eye is at the origin because the floor is drawn relative to the camera. Rows 1 and 2
        // of the frame matrix are up and north; looking along -up, north has to serve as the top
        // of the picture, since up would be parallel to the line of sight.
        view.lookAt(QVector3D(), -up, north);
        QMatrix4x4 projection;
        // From 3 m up, a 20 degree view covers 2 x 3 x tan 10, about 1.06 m, so the whole picture
        // lies within a single tile when the camera is clear of its edges.
        projection.perspective(20.0f, 1.0f, 0.1f, 1000.0f);
        renderer.draw(offscreen.gl(), camera, view, projection);
    }
    bool showsSoon(opengl::test::OffscreenGL& offscreen, DeviceChartSceneRenderer& renderer, double lat, double lon,
                   QColor& seen)
    {
        const app::GeoPosition camera(app::CLatLong(lat, lon, -47.0));
        // Tiles arrive asynchronously, so the frame is drawn again until the middle pixel has the
        // expected colour or 20 seconds have passed. The wait runs the event loop between tries,
        // which lets replies in. The last colour stays in seen for the failure message.
        return QTest::qWaitFor(
            [&] {
                frame(offscreen, renderer, camera);
                seen = offscreen.read().pixelColor(32, 32);
                return webmaptest::isStandInTileUnder(seen, lat, lon);
            },
            20000);
    }

    QTemporaryDir dir;
    webmaptest::StandInTileServer server;
    std::shared_ptr<gui::DeviceChart> chart;
    std::shared_ptr<gui::DeviceScene> scene;
};

// The registered family must offer the chart for scenes and make a renderer of the seafloor's
// type, tied to the same device object and not to a copy.
TEST_F(ChartSceneSeafloor, TheChartPlacedInTheSceneIsItsSeafloor)
{
    ASSERT_TRUE(gui::canShowInScene(chart->typeId()));
    const auto made = gui::createSceneRenderer(chart);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->sceneLayer(), 2);
    EXPECT_EQ(made->device(), chart);
    EXPECT_TRUE(std::dynamic_pointer_cast<DeviceChartSceneRenderer>(made));
}

TEST_F(ChartSceneSeafloor, EachTileShowsUnderTheCameraAsItMoves)
{
    opengl::test::OffscreenGL offscreen(QSize(64, 64));
    ASSERT_TRUE(offscreen.valid());
    DeviceChartSceneRenderer renderer(chart);
    renderer.setScene(scene);
    renderer.initialiseGL(offscreen.gl());
    ASSERT_TRUE(renderer.hasProgram());

    // Over the middle of one tile, clear of its printed numbers.
    // Clear of the tiles' printed numbers and edges at zooms 17 and 18.
    const int x = longitudeToMapTileX(kLon, 17);
    const int y = latitudeToMapTileY(kLat, 17);
    // The offsets hold at both zooms: 0.25, 0.7 in a zoom-17 tile is 0.5, 0.4 in the zoom-18 tile
    // that covers the spot.
    const double lat = mapTileYToLatitude(y + 0.7, 17);
    double lon = mapTileXToLongitude(x + 0.25, 17);
    QColor seen;
    EXPECT_TRUE(showsSoon(offscreen, renderer, lat, lon, seen)) << seen.name().toStdString();
    const int zoom = renderer.lastZoom();
    EXPECT_GE(zoom, 17);
    // The 448 m block is 7 x 7 cells of 64 m, all in use at the first position.
    EXPECT_EQ(renderer.activeCells().size(), 49u);
    EXPECT_EQ(renderer.freeCellCount(), 0u);
    const QPoint firstCell = renderer.centreCell();

    // The tile beside it to the east, some cells on: the block follows.
    lon = mapTileXToLongitude(longitudeToMapTileX(lon, zoom) + 1.5, zoom);
    const QColor before = seen;
    EXPECT_TRUE(showsSoon(offscreen, renderer, lat, lon, seen)) << seen.name().toStdString();
    EXPECT_NE(seen, before);
    EXPECT_GT(renderer.centreCell().x(), firstCell.x());
    EXPECT_EQ(renderer.centreCell().y(), firstCell.y());
    // Cells the block leaves are kept for reuse, so active and free ones together stay at 49.
    EXPECT_EQ(renderer.activeCells().size() + renderer.freeCellCount(), 49u);

    // A floor above the camera (40 m, the camera at 47 m) is not seen looking down.
    scene->settings().seafloorDepth = 40.0;
    frame(offscreen, renderer, app::GeoPosition(app::CLatLong(lat, lon, -47.0)));
    EXPECT_EQ(offscreen.read().pixelColor(32, 32), QColor(Qt::black));

    // Deepest registered: a sounding of 80 m takes the whole floor there.
    scene->settings().terrainMorph = devset::DeviceSceneSettings::eMaxDepthRegistered;
    // The report is sent by hand through the scene's signal. The tenth added to a depth makes 80
    // into 88, and the camera below at 85 m is again 3 m above the floor.
    gui::SceneTerrainData deep;
    deep.position = app::GeoPosition(app::CLatLong(lat, lon, -80.0));
    deep.depths = {80.0f};
    emit scene->depthUpdated(deep);
    EXPECT_FLOAT_EQ(renderer.maxDepthRegistered(), 88.0f);
    frame(offscreen, renderer, app::GeoPosition(app::CLatLong(lat, lon, -85.0)));
    EXPECT_TRUE(webmaptest::isStandInTileUnder(offscreen.read().pixelColor(32, 32), lat, lon));

    // Needs the GL functions, so it comes before offscreen goes out of scope.
    renderer.cleanup(offscreen.gl());
    EXPECT_FALSE(renderer.hasProgram());
    EXPECT_EQ(renderer.tileCount(), 0u);
}


TEST_F(ChartSceneSeafloor, FailedAndRefusedTilesShowTheirPicturesOnTheFloor)
{
    struct Case {
        const char* key;
        QColor colour;   // the picture's background
        const char* name;
    } cases[] = {{"status-403", QColor(0xd8, 0xd8, 0xd8), "failed"}, {"the program's own", QColor(0xe0, 0xd0, 0xb0), "quota"}};
    // Near a zoom-17 tile's north-west corner: the pictures' background at zoom 17 and 18.
    const int x = longitudeToMapTileX(kLon, 17);
    const int y = latitudeToMapTileY(kLat, 17);
    const double lat = mapTileYToLatitude(y + 0.04, 17);
    const double lon = mapTileXToLongitude(x + 0.04, 17);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::webMapAppSettings().setApiKey(c.key);
        // The whole-number division cuts the time to the start of the current UTC day, so the
        // count written next belongs to today. The same count is set for both keys, yet the first
        // must show the failure picture and the second the quota one.
        QSettings().setValue("google_maps_quota/quota_start", QDateTime::currentMSecsSinceEpoch() / 86400000 * 86400000);
        QSettings().setValue("google_maps_quota/requests", 4096);
        opengl::test::OffscreenGL offscreen(QSize(64, 64));
        ASSERT_TRUE(offscreen.valid());
        // A new renderer for each key, so no tile requested with the previous key is still held.
        DeviceChartSceneRenderer renderer(chart);
        renderer.setScene(scene);
        renderer.initialiseGL(offscreen.gl());
        ASSERT_NE(renderer.errorTexture(), 0u);
        ASSERT_NE(renderer.quotaTexture(), 0u);
        const app::GeoPosition camera(app::CLatLong(lat, lon, -47.0));
        QColor seen;
        const bool shown = QTest::qWaitFor(
            [&] {
                frame(offscreen, renderer, camera);
                seen = offscreen.read().pixelColor(32, 32);
                return std::abs(seen.red() - c.colour.red()) <= 3 && std::abs(seen.green() - c.colour.green()) <= 3 &&
                       std::abs(seen.blue() - c.colour.blue()) <= 3;
            },
            20000);
        EXPECT_TRUE(shown) << seen.name().toStdString();
        renderer.cleanup(offscreen.gl());
        EXPECT_EQ(renderer.errorTexture(), 0u);
        EXPECT_EQ(renderer.quotaTexture(), 0u);
    }
    QSettings().remove("google_maps_quota");
    // The key is an application-wide setting that outlives the fixture, so it is put back for the
    // tests that follow.
    gui::webMapAppSettings().setApiKey("good");
}

TEST_F(ChartSceneSeafloor, TilesTheBlockLeavesBehindAreLetGo)
{
    opengl::test::OffscreenGL offscreen(QSize(64, 64));
    ASSERT_TRUE(offscreen.valid());
    DeviceChartSceneRenderer renderer(chart);
    renderer.setScene(scene);
    renderer.initialiseGL(offscreen.gl());
    // Jumps of 1 km east, each beyond the 448 m block and within the 5000 m
    // of the centre: every cell is built again on tiles of its own.
    const double step = 1000.0 / (6378137.0 * std::cos(kLat * M_PI / 180.0)) * 180.0 / M_PI;
    std::size_t asked = 0;
    for (int jump = 0; jump < 4; ++jump) {
        const app::GeoPosition camera(app::CLatLong(kLat, kLon + jump * step, -47.0));
        frame(offscreen, renderer, camera);
        ASSERT_EQ(renderer.activeCells().size(), 49u);
        // Neighbouring cells share tiles, so requests are gathered by address to count each tile
        // once. Slots without a request are skipped.
        std::set<const gui::MapRequest*> used;
        for (const auto& cell : renderer.activeCells())
            for (const auto& request : cell->requests)
                if (request)
                    used.insert(request.get());
        // The renderer may hold no more than one block's tiles, yet at least those its cells still
        // use: dropping too few breaks the first check, dropping one in use the second.
        EXPECT_LE(renderer.tileCount(), 36u) << "jump " << jump;
        EXPECT_GE(renderer.tileCount(), used.size());
        asked += renderer.tileCount();
    }
    // Since the jumps share no tiles, this sum is what would have piled up had none been released.
    // Without it the limit of 36 could hold simply because few tiles were requested.
    EXPECT_GT(asked, 36u) << "the jumps asked for more tiles than one block holds";
    // The tiles still held show as they arrive (clear of a tile's numbers).
    const int x = longitudeToMapTileX(kLon + 3 * step, 17);
    const int y = latitudeToMapTileY(kLat, 17);
    QColor seen;
    EXPECT_TRUE(showsSoon(offscreen, renderer, mapTileYToLatitude(y + 0.7, 17), mapTileXToLongitude(x + 0.25, 17), seen))
        << seen.name().toStdString();
    renderer.cleanup(offscreen.gl());
}

} // namespace
} // namespace views
