// Web-map tiles on the chart view under Xvfb, fetched from the stand-in
// static-map server (tools/webmapsim) on 127.0.0.1 inside the test's own
// network namespace: each tile in its place at two zooms (the server paints
// every tile in a colour of its own numbers, with "x/y/z" written on it),
// the "Request Failed" and "Daily quota exceeded" pictures, nothing while
// the web map is off, and the textures freed when the map type changes or
// the view is refreshed. Screenshots are kept as artefacts.
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/ChartRendererMakers.h"
#include "devices/chart/views/renderers/ChartOwnRenderers.h"
#include "devices/chart/views/renderers/DeviceChartMapRenderer.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/webmap/GoogleMaps.h"
#include "devices/chart/webmap/WebMapSettings.h"
#include "devices/chart/webmap/WebMapTiles.h"
#include "devices/chart/webmap/testsupport/StandInTiles.h"

#include "application/project/ProjectSettings.h"
#include "application/settings/GoogleMapsAppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "charts/geodesy/MapTiles.h"
#include "opengl/widget/RefreshTick.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace views {
namespace {

// The chart's display origin and so the middle of the opened view. pixelOf and centreTile measure
// from these two numbers, so a chart with another origin would need other helpers.
constexpr double kOriginLat = 57.15;
constexpr double kOriginLon = -2.09;

using webmaptest::standInTileColour;

// Each step down takes one bit of x and one of y, highest first, and the child is 2 * xbit + ybit.
// For tile 5,3 at zoom 3, x is 101 and y is 011, which gives 2, 1, 3. Zoom 0 has a single tile,
// the root itself, so its path is empty.
TEST(ChartWebMapTree, ATileFilesDownItsPathFromTheRoot)
{
    EXPECT_EQ(DeviceChartMapRenderer::quadTreePath(5, 3, 3), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(DeviceChartMapRenderer::quadTreePath(0, 1, 1), (std::vector<int>{1}));
    EXPECT_TRUE(DeviceChartMapRenderer::quadTreePath(0, 0, 0).empty());
}

class ChartWebMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // start reports trouble through fatal assertions of its own, which would end just that
        // call. The wrapper makes SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(server.start(QStringLiteral(HALVORN_WEBMAP_TILES)));
        // The cache lies in this test's temporary directory, so no tile saved by another test can
        // answer a request.
        webmaptest::useStandInServer(server, dir.path() + "/Google");

        registerChartOwnRenderers();
        chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::TypeChart));
        chart->setDeviceID(1);
        // The tests compare single pixels for exact colours, so the charts and the grid lines,
        // which could paint over a tile, are left out.
        chart->settings.charts.clear();
        chart->settings.displayOrigin = CLatLong(kOriginLat, kOriginLon, 0.0);
        chart->settings.displayProjection = WebMercatorProjection;
        chart->settings.gridLinesOn = false;
        chart->settings.googleMaps.enabled = true;
        chart->settings.googleMaps.terrainType = GoogleMapsChartSettings::ETerrainType(1);
    }
    void TearDown() override
    {
        // The view goes first, while the renderer makers and the server it was using are still
        // there.
        view.reset();
        clearChartRendererMakers();
        server.stop();
    }

    // Called after a test has changed the settings or the key, so the new view starts with them.
    // The grab draws a first frame before the renderer is looked up. A failed ASSERT in here ends
    // this helper, not the test.
    void open()
    {
        view = std::make_unique<DeviceChartWidget>(nullptr, &tick);
        view->addDevice(chart);
        view->resize(480, 360);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), 10000));
        grab();
        ASSERT_TRUE(renderer());
    }
    // Each call draws a frame, and the tests count on that: a grab is also how they give the
    // renderer a turn to load or free tiles.
    QImage grab() { return view->glWidget()->grabFramebuffer(); }
    void keep(const QImage& image, const QString& name)
    {
        QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
        EXPECT_TRUE(image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/") + name + QStringLiteral(".png")));
    }
    DeviceChartMapRenderer* renderer() const
    {
        for (opengl::GLRendererBase* r : view->renderersOf(chart))
            if (auto* found = qobject_cast<DeviceChartMapRenderer*>(r))
                return found;
        return nullptr;
    }
    // The distance from the origin, less the camera's shift, is divided by the units per pixel and
    // laid off from the middle; y is subtracted because image rows run downwards. In a 480 by 360
    // view at 2 units a pixel with the camera at 0, an offset of 100, 50 lands on 290, 155. This
    // holds while a widget pixel is one image pixel.
    QPoint pixelOf(double lon, double lat) const
    {
        const QPointF d = chart->latLongToDisplay(app::CLatLong(lat, lon, 0.0)) -
                          chart->latLongToDisplay(app::CLatLong(kOriginLat, kOriginLon, 0.0));
        const QVector3D c = view->glWidget()->getCamera().translation();
        const double scale = view->glWidget()->getViewScale();
        const QSize size = view->glWidget()->size();
        return QPoint(int(std::lround(size.width() / 2.0 + (d.x() - c.x()) / scale)),
                      int(std::lround(size.height() / 2.0 - (d.y() - c.y()) / scale)));
    }
    // The zoom and tile the service picks for the view centre, as it does.
    void centreTile(int& x, int& y, int& z) const
    {
        // The visible area is expressed in map pixels of zoom 17 before the zoom is chosen from
        // it. zoomForArea also fills nx and ny, which are not needed here. The result depends on
        // the current view, so it has to be worked out again after each zoom.
        const QSizeF area = view->glWidget()->getVisibleExtents() * chart->getScaleAt(kOriginLat, 17);
        int nx = 0, ny = 0;
        z = gui::zoomForArea(area / metresPerMapPixel(kOriginLat, 17), nx, ny);
        x = longitudeToMapTileX(kOriginLon, z);
        y = latitudeToMapTileY(kOriginLat, z);
    }
    QPoint tileCentrePixel(int x, int y, int z) const
    {
        // A tile covers x to x + 1 in tile numbers, so adding 0.5 gives its middle.
        return pixelOf(mapTileXToLongitude(x + 0.5, z), mapTileYToLatitude(y + 0.5, z));
    }
    // Frames until the pixel has the colour (the tiles arrive over the network).
    bool showsSoon(const QPoint& at, const QColor& colour, QImage& image)
    {
        // A pixel outside the picture never matches, so such a call runs the full 20 seconds and
        // returns false. The last frame stays in image either way, which lets the callers print
        // the colour that was there instead.
        return QTest::qWaitFor(
            [&] {
                image = grab();
                return image.rect().contains(at) && image.pixelColor(at) == colour;
            },
            20000);
    }
    void wheel(int delta)
    {
        QWidget* gl = view->glWidget();
        const QPoint at = gl->mapTo(gl->window(), gl->rect().center());
        // The angle delta counts 120 for a notch of an ordinary wheel. The event is put at the
        // view's centre, the point centreTile reckons from.
        QWheelEvent event(at, gl->window()->windowHandle()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(gl->window()->windowHandle(), &event);
    }

    // Declared first, so it is set up before the other members and outlasts them all.
    apptest::SettingsSandbox sandbox;
    app::ProjectSettings project;
    QTemporaryDir dir;
    webmaptest::StandInTileServer server;
    // The view gets a plain pointer to this, so it is declared before the view and destroyed after
    // it.
    opengl::RefreshTick tick;
    std::shared_ptr<gui::DeviceChart> chart;
    std::unique_ptr<DeviceChartWidget> view;
};

TEST_F(ChartWebMap, TilesLieInTheirPlacesAtTwoZooms)
{
    open();
    int x = 0, y = 0, z = 0;
    centreTile(x, y, z);
    QImage image;
    ASSERT_TRUE(showsSoon(tileCentrePixel(x, y, z), standInTileColour(x, y, z), image))
        << x << "," << y << " at " << z << ": " << image.pixelColor(tileCentrePixel(x, y, z)).name().toStdString();
    // Its neighbours to the east and south too.
    ASSERT_TRUE(showsSoon(tileCentrePixel(x + 1, y, z), standInTileColour(x + 1, y, z), image) ||
                !image.rect().contains(tileCentrePixel(x + 1, y, z)));
    // The zoom is part of the name, so the two pictures of this test do not overwrite each other.
    keep(image, QStringLiteral("chart-webmap-zoom-%1").arg(z));
    EXPECT_GT(renderer()->drawnInLastFrame(), 0u);

    // Out by some notches: a coarser zoom.
    for (int i = 0; i < 12; ++i)
        wheel(-120);
    int x2 = 0, y2 = 0, z2 = 0;
    centreTile(x2, y2, z2);
    // Without a change of zoom the check below would just repeat the first one.
    ASSERT_LT(z2, z);
    ASSERT_TRUE(showsSoon(tileCentrePixel(x2, y2, z2), standInTileColour(x2, y2, z2), image))
        << image.pixelColor(tileCentrePixel(x2, y2, z2)).name().toStdString();
    keep(image, QStringLiteral("chart-webmap-zoom-%1").arg(z2));
}

TEST_F(ChartWebMap, FailedAndRefusedTilesShowTheirPicturesAndNothingIsDrawnWhileTheMapIsOff)
{
    // The key decides the outcome of a round, the colour is what the sampled pixel must show, and
    // the name labels both the trace and the picture.
    struct Case {
        const char* key;
        QColor colour;   // the picture's background
        const char* name;
    } cases[] = {{"status-403", QColor(0xd8, 0xd8, 0xd8), "failed"}, {"the program's own", QColor(0xe0, 0xd0, 0xb0), "quota"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::webMapAppSettings().setApiKey(c.key);
        // Whole-number division drops the time of day and leaves the start of the current UTC day:
        // 100000000 ms becomes 86400000. The count written next thus belongs to today. Both rounds
        // store it, but the first still expects the "failed" picture, so it makes the difference
        // for the second key alone.
        QSettings().setValue("google_maps_quota/quota_start", QDateTime::currentMSecsSinceEpoch() / 86400000 * 86400000);
        QSettings().setValue("google_maps_quota/requests", 4096);
        open();
        int x = 0, y = 0, z = 0;
        centreTile(x, y, z);
        // Near the tile's north-west corner: the picture's background.
        const QPoint corner = pixelOf(mapTileXToLongitude(x + 0.05, z), mapTileYToLatitude(y + 0.05, z));
        QImage image;
        ASSERT_TRUE(showsSoon(corner, c.colour, image)) << image.pixelColor(corner).name().toStdString();
        keep(image, QStringLiteral("chart-webmap-%1").arg(c.name));
        // Closed before the next round, so the next view is built with that round's key and no
        // earlier one is still asking for tiles.
        view.reset();
    }

    // Neither of the two refusing keys is left in place, so an empty map is owed to the switch.
    gui::webMapAppSettings().setApiKey("good");
    chart->settings.googleMaps.enabled = false;
    open();
    // Drawn for its effect: the count checked next is that of the latest frame. The picture itself
    // is not looked at.
    const QImage off = grab();
    EXPECT_EQ(renderer()->drawnInLastFrame(), 0u);
    EXPECT_EQ(renderer()->webMaps()->outstandingReplies(), 0u) << "nothing asked";
    (void)off;
}

TEST_F(ChartWebMap, AnotherMapTypeOrARefreshFreesTheTexturesAndAsksAgain)
{
    open();
    int x = 0, y = 0, z = 0;
    centreTile(x, y, z);
    QImage image;
    ASSERT_TRUE(showsSoon(tileCentrePixel(x, y, z), standInTileColour(x, y, z), image));
    ASSERT_GT(renderer()->textureCount(), 0u);

    chart->settings.googleMaps.terrainType = GoogleMapsChartSettings::ETerrainType(2);
    // The new type was written straight into the settings; this signal is what announces it to the
    // view.
    emit chart->updateGoogleMapsSettings();
    grab();
    // No events are processed between the signal and this check, so no new tile can have arrived
    // and zero means the old textures were freed. The colour could not show that: it depends on x,
    // y and z and is the same for both map types.
    EXPECT_EQ(renderer()->textureCount(), 0u) << "the satellite tiles' textures are gone";
    ASSERT_TRUE(showsSoon(tileCentrePixel(x, y, z), standInTileColour(x, y, z), image)) << "terrain tiles arrive";
    // Saved by the service's file worker, after the tile is shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(gui::tileCachePath(dir.path() + "/Google", x, y, z, 2)); },
                                20000));

    // The wait above for the saved file matters here: without it the refresh could come before
    // there is anything on disk to read back.
    emit chart->refreshMapView();
    grab();
    EXPECT_EQ(renderer()->textureCount(), 0u) << "every request cancelled, its texture freed";
    ASSERT_TRUE(showsSoon(tileCentrePixel(x, y, z), standInTileColour(x, y, z), image)) << "read back from the cache";
}


// Counts the steps from the node to its deepest descendant, passing over empty child slots. A lone
// root gives 0 and a tile filed under 2, 1, 3 gives 3, so the result for the root is the finest
// zoom still held in the tree.
int deepest(const QuadTreeRequest& node, int depth = 0)
{
    int most = depth;
    for (const auto& child : node.children)
        if (child)
            most = std::max(most, deepest(*child, depth + 1));
    return most;
}

TEST_F(ChartWebMap, TilesLongUnseenLetGoOfTheirTexturesAndBranchesAndComeBackWhenSeenAgain)
{
    open();
    constexpr std::size_t kLimit = 4;
    // Set low so that a small view reaches the limit within a few zoom steps.
    renderer()->setTextureLimit(kLimit);
    int x = 0, y = 0, z = 0;
    centreTile(x, y, z);
    QImage image;
    ASSERT_TRUE(showsSoon(tileCentrePixel(x, y, z), standInTileColour(x, y, z), image));
    // One zoom has been shown so far, so the tree is just as deep as that zoom.
    ASSERT_EQ(deepest(*renderer()->root()), z);

    // Out, a few notches at a time: each zoom's tiles replace the finer ones.
    int coarse = z;
    // Three steps of four notches make the twelve that are undone further down. The zoom found in
    // each step is kept in coarse, which the checks after the loop use.
    for (int step = 0; step < 3; ++step) {
        for (int i = 0; i < 4; ++i)
            wheel(-120);
        int x2 = 0, y2 = 0;
        centreTile(x2, y2, coarse);
        // Waiting in each step lets that zoom's tiles arrive and replace the finer ones before the
        // view moves on.
        ASSERT_TRUE(showsSoon(tileCentrePixel(x2, y2, coarse), standInTileColour(x2, y2, coarse), image)) << coarse;
        // Requests replaced in a frame give up their textures in the next.
        grab();
        grab();
        // Tiles on screen keep their textures even beyond the limit, so the larger number counts:
        // with 9 tiles drawn 9 textures may stay, with 2 drawn up to 4.
        EXPECT_LE(renderer()->textureCount(), std::max(kLimit, renderer()->drawnInLastFrame())) << coarse;
    }
    ASSERT_LT(coarse, z);
    // Finer tiles stay as background while a tile of the view is pending;
    // once every one has arrived, their branches go.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Branches are dropped in the course of drawing, so each poll has to draw a frame.
            // Equality also shows that the level in view was kept.
            grab();
            return deepest(*renderer()->root()) == coarse;
        },
        20000))
        << "the finer levels' branches are gone: " << deepest(*renderer()->root()) << " deep at zoom " << coarse;

    // Back in: the first tile is drawn again.
    for (int i = 0; i < 12; ++i)
        wheel(120);
    int x3 = 0, y3 = 0, z3 = 0;
    centreTile(x3, y3, z3);
    // Twelve notches in have to undo twelve out exactly; at another zoom the first tile would not
    // be the one to look for.
    ASSERT_EQ(z3, z);
    // Its branch was dropped further up, so the tile has to be requested and given a texture anew.
    EXPECT_TRUE(showsSoon(tileCentrePixel(x, y, z), standInTileColour(x, y, z), image));
    grab();
    grab();
    EXPECT_LE(renderer()->textureCount(), std::max(kLimit, renderer()->drawnInLastFrame()));
}

} // namespace
} // namespace views
