// The web map switched on from the chart panel by clicks, with a key of the
// user's own typed in: the chart's view in the grid then draws the tiles of
// the stand-in static-map server (tools/webmapsim) on 127.0.0.1 inside the
// test's private network namespace. The screenshot is kept.
#include "ChartPanelFixture.h"

#include "application/settings/GoogleMapsAppSettings.h"
#include "charts/geodesy/MapTiles.h"
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/webmap/WebMapSettings.h"
#include "devices/chart/webmap/WebMapTiles.h"
#include "devices/chart/webmap/testsupport/StandInTiles.h"

#include <QCheckBox>
#include <QDir>
#include <QSettings>
#include <QTabWidget>

#include <cmath>
#include "application/testsupport/TypeInto.h"

namespace charttest {
namespace {

// Switches the web map on through the panel and checks one pixel of the chart's view against the
// colour of the tile that belongs there. The test first fixes the view on this position with
// nothing else drawn, then enters the key and clicks the switch. It works out for itself which
// tile lies under the centre and where that tile's middle falls on screen, and polls the view
// until the colour appears.
constexpr double kLat = 57.15;
constexpr double kLon = -2.09;

class WebMapInGrid : public ChartPanelFixture {
protected:
    void SetUp() override
    {
        ChartPanelFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_NO_FATAL_FAILURE(server.start(QStringLiteral(HALVORN_WEBMAP_TILES)));
        QSettings().setValue("googleMaps/static_map_endpoint", server.endpoint());
        // Keeps tiles of earlier runs out of the result: the folder is new for each test.
        gui::webMapAppSettings().cacheFolder = dir.path() + "/Google";
    }
    void TearDown() override
    {
        server.stop();
        ChartPanelFixture::TearDown();
    }

    QTemporaryDir dir;
    webmaptest::StandInTileServer server;
};

TEST_F(WebMapInGrid, TheSwitchAndAKeyTypedInThePanelBringTheTilesOntoTheChartsView)
{
    views::ViewFrame* frame = grid->findFrameForDevice(chart);
    ASSERT_NE(frame, nullptr);
    auto* view = qobject_cast<views::DeviceChartWidget*>(frame->viewWidget());
    ASSERT_NE(view, nullptr);
    opengl::GLWidget* gl = view->glWidget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gl));
    chart->settings.displayOrigin = CLatLong(kLat, kLon, 0.0);
    chart->settings.displayProjection = WebMercatorProjection;
    // Other charts and grid lines could cover the sampled pixel, so both are removed before the
    // signals make the view take up the settings.
    chart->settings.charts.clear();
    chart->settings.gridLinesOn = false;
    emit chart->rasterChartListUpdated();
    emit chart->updateChartSettings();
    chart->emitResetCameraZoom();
    // The image is dropped; the call draws a frame, so that the camera and extents read later
    // belong to the new origin and projection.
    gl->grabFramebuffer();

    openPanel();
    ui().tabWidget->setCurrentWidget(ui().tabChart);
    ui().lineEdit_GoogleAPIKey->setFocus();
    EXPECT_TRUE(apptest::typeInto(ui().lineEdit_GoogleAPIKey, "good"));
    // Return commits the key before the map is switched on, so the tiles are requested with it.
    QTest::keyClick(ui().lineEdit_GoogleAPIKey, Qt::Key_Return);
    EXPECT_EQ(gui::webMapAppSettings().apiKey(), "good");
    QTest::mouseClick(ui().checkBox_EnableGoogleMaps, Qt::LeftButton, {}, QPoint(6, 8));
    ASSERT_TRUE(chart->settings.googleMaps.enabled);

    // The tile under the view's centre at the zoom the service picks for the view.
    const QSizeF area = gl->getVisibleExtents() * chart->getScaleAt(kLat, 17);
    int nx = 0, ny = 0;
    const int z = gui::zoomForArea(area / metresPerMapPixel(kLat, 17), nx, ny);
    const int x = longitudeToMapTileX(kLon, z), y = latitudeToMapTileY(kLat, z);
    // Offset from the view's origin to the middle of the tile, hence the added 0.5. The middle is
    // farthest from the borders, where a neighbour's colour could show.
    const QPointF d = chart->latLongToDisplay(app::CLatLong(mapTileYToLatitude(y + 0.5, z), mapTileXToLongitude(x + 0.5, z), 0)) -
                      chart->latLongToDisplay(app::CLatLong(kLat, kLon, 0));
    const QVector3D c = gl->getCamera().translation();
    const double scale = gl->getViewScale();
    // Display units become pixels counted from the widget's centre, with y turned over because
    // screen rows grow downwards. With a scale of 2 and a widget of 800 by 600, a point 30 units
    // right and 30 up lands at (415, 285).
    const QPoint at(int(std::lround(gl->width() / 2.0 + (d.x() - c.x()) / scale)),
                    int(std::lround(gl->height() / 2.0 - (d.y() - c.y()) / scale)));
    QImage image;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            image = gl->grabFramebuffer();
            // The bounds are tested first, since a pixel outside the image has no colour to read.
            // The match is exact, so blending or anything drawn on top would fail it.
            return image.rect().contains(at) && image.pixelColor(at) == webmaptest::standInTileColour(x, y, z);
        },
        20000))
        << x << "," << y << "/" << z << ": " << image.pixelColor(at).name().toStdString();
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    EXPECT_TRUE(image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/chart-webmap-in-grid.png")));
    closePanel();
}

} // namespace
} // namespace charttest
