// The chart under the vehicle's 3-D view, against the stand-in static-map
// server (tools/webmapsim) on 127.0.0.1 in the test's own network namespace:
// the zoom chosen for the 300 m square, the tiles asked for and drawn by the
// server for their x/y/z each given a texture and seen where they lie, and
// the error picture for tiles the server refuses or answers with something
// that is no picture.
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/render/DeviceVehicleChartRenderer.h"
#include "devices/vehicle/render/DeviceVehicleRenderer.h"
#include "devices/vehicle/views/DeviceVehicleWidget.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"
#include "application/settings/GoogleMapsAppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "charts/geodesy/MapTiles.h"
#include "charts/records/ChartData.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/controller/DeviceController.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/webmap/GoogleMaps.h"
#include "devices/chart/webmap/testsupport/StandInTiles.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace vehicle;

namespace {

QString artefacts() { return QStringLiteral(HALVORN_TEST_ARTEFACTS "/vehicle"); }

} // namespace

// A web map tile covers 40075 km × cos(latitude) / 2^zoom on the ground. At the equator zoom 19
// gives 76 m, so 300 m need at most 5 tiles a side, while zoom 20 with 38 m would need 8 or more.
// At 60 degrees the cosine is one half, so zoom 18 gives the same 76 m.
TEST(VehicleChartTiles, TheSquareTakesZoom19AtTheEquatorAnd18AtSixtyDegrees)
{
    struct Case {
        double latitude;
        int zoom;
    };
    for (const Case& c : {Case{0.0, 19}, Case{60.0, 18}, Case{-60.0, 18}}) {
        const TileChoice choice = chooseTiles(app::GeoPosition(app::CLatLong(c.latitude, 10.0, 0.0)), QSizeF(300, 300));
        EXPECT_EQ(choice.zoom, c.zoom) << c.latitude;
        // At most 36 tiles, six by six, whatever the latitude.
        EXPECT_LE(choice.tiles.width() * choice.tiles.height(), 36) << c.latitude;
        EXPECT_TRUE(choice.tiles.contains(longitudeToMapTileX(10.0, c.zoom), latitudeToMapTileY(c.latitude, c.zoom)));
    }
    // A square of ten thousand kilometres must still keep to the limit, by going down to a coarse
    // zoom.
    const TileChoice wide = chooseTiles(app::GeoPosition(app::CLatLong(0.0, 10.0, 0.0)), QSizeF(1e7, 1e7));
    EXPECT_LE(wide.tiles.width() * wide.tiles.height(), 36);
}

// Sets up a tile server, a chart device and a vehicle that names this chart by its id. A test
// calls open() for a view whose web map client talks to that server, then draws frames by hand
// with a clock that moves only when frame() is called, and waits in tilesIn() for the pictures to
// arrive.
class VehicleChart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QImage::save() creates no folders, so the one for the tests' pictures is made first.
        QDir().mkpath(artefacts());
        ASSERT_TRUE(dir.isValid());
        // A fatal failure inside start() returns from start() alone; the macro ends SetUp() too.
        ASSERT_NO_FATAL_FAILURE(server.start(QStringLiteral(HALVORN_WEBMAP_TILES)));
        chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::TypeChart));
        chart->settings.googleMaps.enabled = true;
        chart->settings.googleMaps.terrainType = ::GoogleMapsChartSettings::ETerrainType(3);
        settings.cacheFolder = dir.path() + "/Google";
        // With the disk cache off, each tile has to come from the server and none from an earlier
        // view.
        settings.cacheEnabled = false;
        vehicle = std::make_shared<gui::DeviceVehicle>(
            gui::DeviceCatalogue().findType(gui::DeviceVehicle::kTypeVehicle), gui::VehicleSurroundings{});
        // Must be the id the chart device is given below, or the renderer finds no chart.
        vehicle->guiConfig().chartDevice = 7;
        // The renderer finds the vehicle's chart in the program's device list.
        chart->setDeviceID(7);
        controller.deviceList().addDevice(chart, false);
    }
    void TearDown() override
    {
        server.stop();
    }

    // Opens a view whose tiles are asked for with the given key. The key decides how the server
    // answers: "good" brings pictures, the other keys used here bring refusals or data that is no
    // picture.
    std::unique_ptr<DeviceVehicleWidget> open(const QString& key)
    {
        settings.setApiKey(key);
        auto view = std::make_unique<DeviceVehicleWidget>(nullptr, &tick, [this] { return now; });
        view->addDevice(vehicle);
        DeviceVehicleRenderer* renderer = view->renderer();
        // Set before the view is shown, since the first frame may already need a client. The
        // lambda holds the fixture, which outlives the views, as these are local to the tests.
        // Each call is noted in clientsMadeFor, so a test can count the clients and see which
        // chart each was made for.
        renderer->setWebMapFactory([this](std::shared_ptr<gui::DeviceChart> c) {
            clientsMadeFor.push_back(c);
            gui::GoogleMaps::Options o;
            o.endpoint = QUrl(server.endpoint());
            o.defaultKey = QStringLiteral("unused");
            o.clock = [this] { return now; };
            return std::make_unique<gui::GoogleMaps>(c, &settings, o);
        });
        view->resize(480, 360);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get(), 10000));
        return view;
    }

    QImage frame(DeviceVehicleWidget& view)
    {
        // The clock advances by 16 ms a frame, about sixty frames a second, independent of how
        // long the test really takes.
        now += 16;
        return view.glWidget()->grabFramebuffer();
    }

    // Frames until every tile of the square has a texture.
    bool tilesIn(DeviceVehicleWidget& view)
    {
        // The frames are drawn inside the condition because drawing is what asks for tiles and
        // uploads them; between two looks qWaitFor() runs the event loop, which lets the server's
        // answers in. The square has no tiles before the first frame, hence the test for more than
        // 0. A tile showing the error picture counts as textured too.
        return QTest::qWaitFor(
            [&] {
                frame(view);
                DeviceVehicleChartRenderer* c = view.renderer()->chartRenderer();
                const QRect t = c->lastTiles().tiles;
                return t.width() * t.height() > 0 && c->cachedTiles() >= std::size_t(t.width() * t.height()) &&
                       c->texturedTiles() == c->cachedTiles();
            },
            30000);
    }

    // Gives the pixel of the grabbed image where a scene point appears. The image is in device
    // pixels, hence the pixel ratio, and its y runs downwards while the projected y runs up: the
    // point (0, 0) of a 480 by 360 picture becomes (240, 180).
    QPoint project(DeviceVehicleWidget& view, const QVector3D& p)
    {
        QMatrix4x4 v;
        QMatrix4x4 proj;
        const QSize size = view.glWidget()->size() * view.glWidget()->devicePixelRatioF();
        view.renderer()->currentCamera()->getMatrices(v, proj, size);
        const QVector3D ndc = (proj * v * QVector4D(p, 1.0f)).toVector3DAffine();
        return QPoint(int((ndc.x() + 1.0f) / 2.0f * size.width()), int((1.0f - ndc.y()) / 2.0f * size.height()));
    }

    bool inFront(DeviceVehicleWidget& view, const QVector3D& p)
    {
        QMatrix4x4 v;
        QMatrix4x4 proj;
        view.renderer()->currentCamera()->getMatrices(v, proj, view.glWidget()->size());
        // Behind the eye w is negative, and the division by it in project() would mirror the point
        // into the picture.
        return (proj * v * QVector4D(p, 1.0f)).w() > 0.0f;
    }

    // Declared first, so it is constructed before the settings and the controller and destroyed
    // after them.
    apptest::SettingsSandbox sandbox;
    gui::DeviceController controller;
    QTemporaryDir dir;
    webmaptest::StandInTileServer server;
    qint64 now = 1000000;
    opengl::RefreshTick tick;
    app::GoogleMapsAppSettings settings;
    std::shared_ptr<gui::DeviceChart> chart;
    std::shared_ptr<gui::DeviceVehicle> vehicle;
    std::vector<std::shared_ptr<gui::DeviceChart>> clientsMadeFor;
};

TEST_F(VehicleChart, TheSquaresTilesAreAskedForAtTheirZoomAndEachGetsATexture)
{
    auto view = open(QStringLiteral("good"));
    ASSERT_TRUE(tilesIn(*view));
    const QImage image = frame(*view);
    image.save(artefacts() + "/vehicle-view-chart.png");
    const int zoom = view->renderer()->chartRenderer()->lastTiles().zoom;
    // At 57 degrees a tile of zoom 18 is about 83 m wide and 300 m take 5 at most; at zoom 19,
    // with 42 m, they would take 8 or more, over the limit of six a side.
    EXPECT_EQ(zoom, 18) << "57 degrees north";
    // The server drew each tile in the colour of the x/y/z it was asked for:
    // the square's tiles were asked for at the chosen zoom, the one under the
    // vehicle among them.
    const QRect tiles = view->renderer()->chartRenderer()->lastTiles().tiles;
    const app::CLatLong at = vehicle->getScenePosition().position();
    EXPECT_TRUE(tiles.contains(longitudeToMapTileX(at.longitude(), zoom), latitudeToMapTileY(at.latitude(), zoom)));
    std::vector<gui::MapRequestPtr> live;
    // Asking the same client again for the same square hands back its requests. They are expected
    // to be complete without any further wait, which shows that these are the very tiles the view
    // loaded.
    view->renderer()->chartRenderer()->webMap()->requestTilesInRect(tiles, zoom, live);
    ASSERT_EQ(live.size(), std::size_t(tiles.width() * tiles.height()));
    for (const gui::MapRequestPtr& r : live) {
        ASSERT_EQ(r->state(), gui::MapRequest::Complete);
        EXPECT_NE(view->renderer()->chartRenderer()->textureOf(r.get()), 0u);
        // The expected colour depends on x, y and zoom together, so a tile fetched for a wrong
        // place or zoom gives a different one.
        const QColor want = webmaptest::standInTileColour(r->x(), r->y(), zoom);
        EXPECT_EQ(r->takeResult()->pixelColor(30, 200), want) << r->x() << "/" << r->y();
    }
    // The error texture exists even when no tile needs it, so its presence alone is no sign of a
    // failure; the count of errored tiles is.
    EXPECT_NE(view->renderer()->chartRenderer()->errorTexture(), 0u);
    EXPECT_EQ(view->renderer()->chartRenderer()->erroredTiles(), 0u);
}

// The chart device starts with its default raster chart, which is drawn over
// the tiles: with rasters off each tile shows its own colour where it lies;
// with them on the raster picture hides the tiles.
TEST_F(VehicleChart, EachTileShowsItsOwnPictureWhereItLiesUnlessARasterChartCoversIt)
{
    ASSERT_FALSE(chart->settings.charts.empty()) << "the default raster chart";
    for (const bool raster : {false, true}) {
        // Changed before the view is opened, so each pass draws with one setting from its first
        // frame.
        chart->settings.rasterOn = raster;
        auto view = open(QStringLiteral("good"));
        // Stepped out to the farthest orbit, so the view takes in several tiles.
        for (int i = 0; i < 20; ++i)
            view->renderer()->orbitCamera()->zoom(-1);
        ASSERT_TRUE(tilesIn(*view));
        const QImage image = frame(*view);
        image.save(artefacts() + (raster ? "/vehicle-view-chart-raster.png" : "/vehicle-view-chart-tiles.png"));
        const TileChoice choice = view->renderer()->chartRenderer()->lastTiles();
        const app::GeoPosition centre = vehicle->getScenePosition();
        QMatrix4x4 local;
        // The matrix turns earth-centred offsets into the local frame at the vehicle, without any
        // heading.
        app::latLongFrameMatrix(centre.position(), 0.0, local);
        const float floor = -view->renderer()->seafloorDepth();
        std::set<std::pair<int, int>> seen;
        int showingTheirOwn = 0;
        for (int x = choice.tiles.left(); x <= choice.tiles.right(); ++x) {
            for (int y = choice.tiles.top(); y <= choice.tiles.bottom(); ++y) {
                const QColor want = webmaptest::standInTileColour(x, y, choice.zoom);
                // Points over the tile, clear of its edges and of its printed numbers.
                for (const double fx : {0.3, 0.55, 0.8}) {
                    for (const double fy : {0.3, 0.55, 0.8}) {
                        // Takes the point at a fraction of the tile back to latitude and
                        // longitude: x + 0.3 lies three tenths of the way across tile x.
                        const app::Vec3 p = app::latLongToXYZ(app::CLatLong(
                            mapTileYToLatitude(y + fy, choice.zoom), mapTileXToLongitude(x + fx, choice.zoom), 0.0));
                        // Subtracted in double precision before the change to float: earth-centred
                        // coordinates run to millions of metres, where neighbouring floats are up
                        // to half a metre apart.
                        const app::Vec3 d = p - centre.xyz();
                        const QVector3D m = local.map(QVector3D(float(d.x), float(d.y), float(d.z)));
                        // Scene x runs opposite to the local frame's x, and the tiles lie on the
                        // seafloor, so the height is replaced.
                        const QVector3D onFloor(-m.x(), floor, m.z());
                        // The square reaches 150 m to each side of the vehicle; staying within 140
                        // keeps clear of its rim, beyond which the tile is cut off.
                        if (std::abs(onFloor.x()) > 140.0f || std::abs(onFloor.z()) > 140.0f || !inFront(*view, onFloor))
                            continue;
                        // The top third of the picture is left out, and the margin of 2 pixels
                        // keeps the neighbourhood searched below inside the image.
                        const QPoint at = project(*view, onFloor);
                        // Near the horizon the grid's lines crowd the tiles out.
                        if (!image.rect().adjusted(2, image.height() / 3, -2, -2).contains(at))
                            continue;
                        seen.insert({x, y});
                        // A grid line may cross the point: a pixel of the tile's colour next to it is enough.
                        bool found = false;
                        for (int dx = -2; dx <= 2 && !found; ++dx)
                            for (int dy = -2; dy <= 2 && !found; ++dy) {
                                const QColor got = image.pixelColor(at + QPoint(dx, dy));
                                // Each channel may be off by 12, which allows for texture
                                // filtering and blending on the way to the screen.
                                found = std::abs(got.red() - want.red()) <= 12 &&
                                        std::abs(got.green() - want.green()) <= 12 &&
                                        std::abs(got.blue() - want.blue()) <= 12;
                            }
                        showingTheirOwn += found ? 1 : 0;
                        if (!raster) {
                            EXPECT_TRUE(found) << x << "/" << y << " at " << at.x() << "," << at.y() << " shows "
                                               << qPrintable(image.pixelColor(at).name()) << ", wants "
                                               << qPrintable(want.name());
                        }
                    }
                }
            }
        }
        // Without this the loops could skip every point and the test would pass having compared
        // nothing; the raster pass, which expects no match at all, relies on it as well.
        EXPECT_GE(seen.size(), 2u) << "the view shows more than one tile";
        if (raster) {
            EXPECT_EQ(showingTheirOwn, 0) << "the raster chart lies over the tiles";
        }
    }
}

TEST_F(VehicleChart, RefusedAndCorruptTilesShowTheErrorPicture)
{
    // The first key has the server refuse with an HTTP error, the second has it answer with data
    // that does not decode. Both must end in the same picture.
    for (const QString& key : {QStringLiteral("status-500"), QStringLiteral("notimage")}) {
        auto view = open(key);
        // The wait succeeds for failed tiles too, since the error picture is their texture; a tile
        // that stayed without one would run into the time limit.
        ASSERT_TRUE(tilesIn(*view)) << key.toStdString();
        DeviceVehicleChartRenderer* c = view->renderer()->chartRenderer();
        EXPECT_EQ(c->erroredTiles(), c->cachedTiles()) << key.toStdString();
        frame(*view).save(artefacts() + "/vehicle-view-chart-" + key + ".png");
    }
}

TEST_F(VehicleChart, AnotherChartDeviceGetsItsOwnClientAndTheFormerTilesAreLetGo)
{
    auto view = open(QStringLiteral("good"));
    ASSERT_TRUE(tilesIn(*view));
    DeviceVehicleChartRenderer* c = view->renderer()->chartRenderer();
    const QRect tiles = c->lastTiles().tiles;
    // The vehicle does not move in this test, so the square has the same number of tiles before
    // and after the change of chart.
    const std::size_t square = std::size_t(tiles.width() * tiles.height());
    ASSERT_EQ(c->cachedTiles(), square);
    ASSERT_EQ(clientsMadeFor.size(), 1u);

    auto other = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::TypeChart));
    other->settings.googleMaps.enabled = true;
    other->settings.googleMaps.terrainType = ::GoogleMapsChartSettings::ETerrainType(3);
    other->setDeviceID(8);
    controller.deviceList().addDevice(other, false);
    // A copy is changed and handed over whole, so the view learns of the new chart as it would
    // from a user's change of settings.
    devset::VehicleGuiConfig config = vehicle->guiConfig();
    config.chartDevice = 8;
    vehicle->onConfigureVehicleGui(config);
    // This wait is content with more tiles than the square needs, so it would pass with the former
    // ones still held. The equal counts below are the real check: keeping both sets would give
    // twice the square.
    ASSERT_TRUE(tilesIn(*view));
    ASSERT_EQ(clientsMadeFor.size(), 2u) << "one client for each chart device";
    EXPECT_EQ(clientsMadeFor.back(), other);
    // The former client is gone and will never ask for its tiles again:
    // their textures go with it, and only the new client's are held.
    EXPECT_EQ(c->cachedTiles(), square);
    EXPECT_EQ(c->texturedTiles(), square);
}

TEST_F(VehicleChart, EachRasterPictureNestedOrNotIsMadeIntoATextureOnce)
{
    ASSERT_FALSE(chart->settings.charts.empty()) << "the default raster chart";
    chart->settings.rasterOn = true;
    // With the web map off, the raster pictures are the only chart textures the frames make.
    chart->settings.googleMaps.enabled = false;
    auto child = std::make_shared<RasterChartData>();
    child->pixmap = std::make_shared<QPixmap>(32, 32);
    child->pixmap->fill(Qt::red);
    // Nested one level down, so the renderer has to walk the children as well as the list itself.
    chart->settings.charts.front()->children.push_back(child);
    auto view = open(QStringLiteral("good"));
    DeviceVehicleChartRenderer* c = view->renderer()->chartRenderer();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            frame(*view);
            return c->rasterTexturesMade() > 0;
        },
        10000));
    // One more frame before the count is taken, for pictures that were not yet uploaded when the
    // first one was.
    frame(*view);
    const std::size_t made = c->rasterTexturesMade();
    for (int i = 0; i < 5; ++i)
        frame(*view);
    EXPECT_EQ(c->rasterTexturesMade(), made) << "no picture is uploaded again while it is shown";

    // A picture no longer listed lets its texture go; shown again, it is made afresh.
    chart->settings.charts.front()->children.clear();
    // This frame is needed: the texture is let go when a frame is drawn without the picture. Taken
    // out and put back between two frames, the child would never be missed.
    frame(*view);
    chart->settings.charts.front()->children.push_back(child);
    frame(*view);
    // Exactly one more: the child's picture is made again, while the default chart's texture was
    // kept throughout.
    EXPECT_EQ(c->rasterTexturesMade(), made + 1);
}

TEST_F(VehicleChart, TilesTheSquareLeavesAsTheVehicleTravelsAreLetGo)
{
    auto view = open(QStringLiteral("good"));
    ASSERT_TRUE(tilesIn(*view));
    DeviceVehicleChartRenderer* c = view->renderer()->chartRenderer();
    const TileChoice first = c->lastTiles();
    const std::size_t square = std::size_t(first.tiles.width() * first.tiles.height());
    ASSERT_EQ(c->cachedTiles(), square);

    // The vehicle's fix a kilometre and more to the north, step by step.
    vehicle->onSetGPSSource("GPS");
    const app::CLatLong start = vehicle->getScenePosition().position();
    for (int step = 1; step <= 3; ++step) {
        VQF::GpsDataRecord fix;
        // 0.005 degrees of latitude are about 556 m. Five tiles of 83 m reach only some 415 m, so
        // the first step already leaves the former square entirely.
        fix.latitudeDeg = start.latitude() + 0.005 * step;
        fix.longitudeDeg = start.longitude();
        // Only fields marked valid count, so the position is flagged and nothing else.
        fix.flags = VQF::GpsDataRecord::LatitudeValid | VQF::GpsDataRecord::LongitudeValid;
        vehicle->onProcessGPSRecord(fix);
        ASSERT_TRUE(tilesIn(*view)) << step;
        // Hides the fixture's clock of the same name within the loop; frame() goes on using the
        // clock.
        const TileChoice now = c->lastTiles();
        ASSERT_FALSE(now.tiles.intersects(first.tiles)) << "the square has moved on";
        // Equality matters here, as tilesIn() accepts a surplus: if tiles were never let go, the
        // count would grow with each step.
        EXPECT_EQ(c->cachedTiles(), std::size_t(now.tiles.width() * now.tiles.height())) << step;
    }
}
