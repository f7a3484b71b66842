// The sonar on the chart, drawn on a real context: the live fan at the
// sonar's position and heading, the mosaic's tiles taken where the sonar has
// been and drawn after it has gone, pixels read back and the picture kept.

#include "devices/lumora/render/chart/DeviceLumoraChartRenderer.h"
#include "opengl/testsupport/OffscreenGL.h"

#include "LumoraFixtures.h"

#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <cmath>

namespace opengl {
namespace {

constexpr int kView = 256;
const app::CLatLong kOrigin(57.1, -2.1, 0.0);
const QColor kFan(0, 200, 0);

app::CLatLong northOf(const app::CLatLong& p, double metres)
{
    return app::CLatLong(p.latitude() + metres / 111320.0, p.longitude(), p.altitude());
}

VQF::GpsDataRecord gpsAt(const app::CLatLong& p)
{
    VQF::GpsDataRecord rec;
    rec.latitudeDeg = p.latitude();
    rec.longitudeDeg = p.longitude();
    rec.heightM = p.altitude();
    rec.flags = VQF::GpsDataRecord::PositionValid;
    return rec;
}

class ChartRendererGpu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(offscreen.valid());
        source->image = test::makeFrame(64, 60.0, 20.0);
        auto drawer = std::make_unique<test::SolidFanDrawer>(kFan);
        fan = drawer.get();
        renderer = std::make_unique<DeviceLumoraChartRenderer>(source, std::move(drawer),
                                                               [](double) { return 5.0; });
        renderer->setChartDisplay(chart);
        renderer->setSceneCentreSource(centre);
        GLContext& gl = offscreen.gl();
        // 100 m across, north up, the scene centre in the middle.
        gl.m_projection.ortho(-50, 50, -50, 50, -10000, 10000);
        gl.m_scale = 100.0f / kView;
        renderer->initialiseGL(gl);
    }
    void TearDown() override
    {
        if (renderer)
            renderer->cleanup(offscreen.gl());
    }
    QImage paint()
    {
        offscreen.begin(Qt::black);
        renderer->paintGL(offscreen.gl());
        return offscreen.read();
    }
    // The pixel of a point north and east of the scene centre (metres).
    static QColor at(const QImage& image, double east, double north)
    {
        const int x = int((east + 50.0) / 100.0 * kView);
        const int y = int((50.0 - north) / 100.0 * kView);
        return image.pixelColor(x, y);
    }
    static bool isFan(const QColor& c) { return c.green() > 150 && c.red() < 60 && c.blue() < 60; }

    test::OffscreenGL offscreen{QSize(kView, kView)};
    std::shared_ptr<test::FakeLumoraSource> source = std::make_shared<test::FakeLumoraSource>();
    std::shared_ptr<test::FlatChart> chart = std::make_shared<test::FlatChart>(kOrigin);
    std::shared_ptr<test::FixedCentre> centre = std::make_shared<test::FixedCentre>(kOrigin);
    test::SolidFanDrawer* fan = nullptr;
    std::unique_ptr<DeviceLumoraChartRenderer> renderer;
};

TEST_F(ChartRendererGpu, TheFanLiesAtTheSonarPositionAndHeading)
{
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, 10.0)));
    QImage image = paint();
    test::keepArtefact(image, QStringLiteral("lumora-chart-fan.png"));
    EXPECT_TRUE(isFan(at(image, 2, 22))) << "12 m ahead of the sonar";
    EXPECT_FALSE(isFan(at(image, 0, 5))) << "behind the sonar";
    EXPECT_FALSE(isFan(at(image, 0, 33))) << "beyond the range";

    VQF::CompassDataRecord compass;
    compass.heading = 90.0;
    renderer->onProcessCompassRec(compass);
    image = paint();
    EXPECT_TRUE(isFan(at(image, 12, 12))) << "ahead is east now";
    EXPECT_FALSE(isFan(at(image, 2, 22)));
}

// A GPS sends records that carry no position (its course and speed, its
// time, its satellites) between its fixes: they leave the fan where the last
// fix put it, and each image painted is counted as drawn in view.
TEST_F(ChartRendererGpu, AGpsRecordWithoutAPositionLeavesTheFanAtTheLastFix)
{
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, 10.0)));
    ASSERT_TRUE(isFan(at(paint(), 2, 22)));
    for (const std::uint8_t flags :
         {std::uint8_t(0), std::uint8_t(VQF::GpsDataRecord::TimeValid),
          std::uint8_t(VQF::GpsDataRecord::CourseValid | VQF::GpsDataRecord::SpeedValid),
          std::uint8_t(VQF::GpsDataRecord::LatitudeValid)}) {
        VQF::GpsDataRecord positionless;
        positionless.flags = flags;
        renderer->onProcessGPSRec(positionless);
        ++source->serial;
        const QImage image = paint();
        EXPECT_TRUE(isFan(at(image, 2, 22))) << "flags " << int(flags);
        EXPECT_NEAR(renderer->position().latitude(), northOf(kOrigin, 10.0).latitude(), 1e-12) << "flags " << int(flags);
    }
    EXPECT_EQ(renderer->drawnImages().paintedCount(), 5u);
    EXPECT_EQ(renderer->drawnImages().inViewCount(), 5u);
}

// A fan laid far beyond the view is painted but not seen: counted apart.
TEST_F(ChartRendererGpu, AnImagePaintedOutsideTheViewIsCountedApart)
{
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, 10.0)));
    paint();
    paint();   // the same image again: counted once
    ++source->serial;
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, 5000.0)));
    EXPECT_FALSE(isFan(at(paint(), 2, 22)));
    EXPECT_EQ(renderer->drawnImages().paintedCount(), 2u);
    EXPECT_EQ(renderer->drawnImages().inViewCount(), 1u);
}

TEST_F(ChartRendererGpu, WithoutAPositionTheFanLiesAtTheSceneCentre)
{
    const QImage image = paint();
    EXPECT_TRUE(isFan(at(image, 2, 12)));
    EXPECT_FALSE(isFan(at(image, 2, -12)));
}

TEST_F(ChartRendererGpu, NothingIsDrawnForADisabledSonarOrAnEmptyFrame)
{
    source->enabled = false;
    EXPECT_FALSE(isFan(at(paint(), 2, 12)));
    EXPECT_TRUE(renderer->boundingBox().isNull());
    source->enabled = true;
    EXPECT_EQ(renderer->boundingBox(), source->sector);
    source->image.m_beamCount = 0;
    EXPECT_FALSE(isFan(at(paint(), 2, 12)));
    EXPECT_EQ(fan->paints, 0);
}

TEST_F(ChartRendererGpu, TheMosaicKeepsTilesWhereTheSonarHasBeen)
{
    renderer->onSetLumoraMosaicingOn(true);
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, -30.0)));
    paint();
    paint();   // the same place: covered already
    ASSERT_EQ(renderer->mosaic().tiles().size(), 1u);
    const double radius = renderer->mosaic().tiles().front().radius;

    // Moved less than two radii: still covered.
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, -30.0 + 1.9 * radius)));
    paint();
    EXPECT_EQ(renderer->mosaic().tiles().size(), 1u);
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, -30.0 + 2.05 * radius)));
    paint();
    EXPECT_EQ(renderer->mosaic().tiles().size(), 2u);

    // The sonar moves away north; its first tile stays drawn where it was taken.
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, 60.0)));
    QImage image = paint();
    test::keepArtefact(image, QStringLiteral("lumora-chart-mosaic.png"));
    EXPECT_TRUE(isFan(at(image, 2, -30 + 12))) << "inside the first tile";
    EXPECT_FALSE(isFan(at(image, 2, -30 - 2))) << "behind where the sonar was";

    // Off: neither drawn nor taken, but kept; on again: drawn again.
    renderer->onSetLumoraMosaicingOn(false);
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, 300.0)));
    image = paint();
    EXPECT_FALSE(isFan(at(image, 2, -30 + 12)));
    EXPECT_EQ(renderer->mosaic().tiles().size(), 3u);   // the third taken at 60 m north
    renderer->onSetLumoraMosaicingOn(true);
    image = paint();
    EXPECT_TRUE(isFan(at(image, 2, -30 + 12)));
}

TEST_F(ChartRendererGpu, ATilesCoverageCircleSurroundsTheTileOfATurnedSonar)
{
    renderer->onSetLumoraMosaicingOn(true);
    VQF::CompassDataRecord east;
    east.heading = 90.0;
    renderer->onProcessCompassRec(east);
    renderer->onProcessGPSRec(gpsAt(kOrigin));
    paint();
    ASSERT_EQ(renderer->mosaic().tiles().size(), 1u);
    const MosaicTile& tile = renderer->mosaic().tiles().front();
    // Looking east: the tile lies east of where it was taken.
    ASSERT_GT(tile.centreOffset.x(), 5.0f);
    ASSERT_NEAR(tile.centreOffset.y(), 0.0f, 1.0f);

    // The sonar gone far north: the white circle left is the tile's.
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, 400.0)));
    const QImage image = paint();
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200) {
                sx += (x + 0.5) / kView * 100.0 - 50.0;
                sy += 50.0 - (y + 0.5) / kView * 100.0;
                ++n;
            }
        }
    ASSERT_GT(n, 20) << "no coverage circle";
    EXPECT_NEAR(sx / n, tile.centreOffset.x(), 1.0);
    EXPECT_NEAR(sy / n, tile.centreOffset.y(), 1.0);
}

TEST_F(ChartRendererGpu, BeyondTheUtmLatitudesTheSonarStillLaysTilesAsItMoves)
{
    renderer->onSetLumoraMosaicingOn(true);
    const app::CLatLong farNorth(85.2, -2.1, 0.0);
    renderer->onProcessGPSRec(gpsAt(farNorth));
    paint();
    ASSERT_EQ(renderer->mosaic().tiles().size(), 1u);
    renderer->onProcessGPSRec(gpsAt(northOf(farNorth, 500.0)));
    paint();
    EXPECT_EQ(renderer->mosaic().tiles().size(), 2u);
}

TEST_F(ChartRendererGpu, The513thTileReplacesTheOldest)
{
    renderer->onSetLumoraMosaicingOn(true);
    for (int i = 0; i < SonarMosaic::kDefaultCapacity + 1; ++i) {
        renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, i * 20.0)));
        paint();
    }
    const auto& tiles = renderer->mosaic().tiles();
    ASSERT_EQ(int(tiles.size()), SonarMosaic::kDefaultCapacity);
    EXPECT_NEAR(tiles.front().position.latitude(), northOf(kOrigin, 20.0).latitude(), 1e-12);
    EXPECT_NEAR(tiles.back().position.latitude(), northOf(kOrigin, 512 * 20.0).latitude(), 1e-12);
    // Same-sized tiles: the oldest tile's texture went to the newest.
    GLContext& gl = offscreen.gl();
    for (const MosaicTile& t : tiles)
        ASSERT_TRUE(gl->glIsTexture(t.texture));
}

TEST_F(ChartRendererGpu, AStillMosaicIsLaidFromOneCompositeThatShowsWhatTheTilesShow)
{
    renderer->onSetLumoraMosaicingOn(true);
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, -30.0)));
    paint();
    // The sonar moves on out of the view; a tile is taken there too.
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, 200.0)));
    const QImage straight = paint();
    ASSERT_EQ(renderer->mosaic().tiles().size(), 2u);
    EXPECT_FALSE(renderer->mosaic().lastDrawFromComposite()) << "a new tile was just taken";
    EXPECT_EQ(renderer->mosaic().lastDrawnTiles(), 1) << "the tile outside the view is left out";
    const QImage composed = paint();
    EXPECT_TRUE(renderer->mosaic().lastDrawFromComposite());
    const QImage again = paint();
    EXPECT_TRUE(renderer->mosaic().lastDrawFromComposite());
    EXPECT_EQ(renderer->mosaic().lastDrawnTiles(), 1);
    test::keepArtefact(composed, QStringLiteral("lumora-chart-mosaic-composite.png"));
    ASSERT_TRUE(isFan(at(straight, 2, -30 + 12)));
    for (const QImage* image : {&composed, &again}) {
        int different = 0;
        for (int y = 0; y < kView; ++y)
            for (int x = 0; x < kView; ++x) {
                const QColor a = straight.pixelColor(x, y);
                const QColor b = image->pixelColor(x, y);
                if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())}) > 8)
                    ++different;
            }
        EXPECT_LE(different, kView * kView / 500);
    }

    // The view moves 20 m east: the tiles are drawn straight at their new place.
    GLContext& gl = offscreen.gl();
    gl.m_camera.translate(-20.0f, 0.0f, 0.0f);
    const QImage moved = paint();
    EXPECT_FALSE(renderer->mosaic().lastDrawFromComposite());
    EXPECT_TRUE(isFan(at(moved, 2 - 20, -30 + 12)));
    EXPECT_FALSE(isFan(at(moved, 2, -30 + 12)));
    // So far east that no tile is left in the view.
    gl.m_camera.translate(-500.0f, 0.0f, 0.0f);
    paint();
    EXPECT_EQ(renderer->mosaic().lastDrawnTiles(), 0);
    paint();
    EXPECT_TRUE(renderer->mosaic().lastDrawFromComposite());
    EXPECT_EQ(renderer->mosaic().lastDrawnTiles(), 0);
    // A new tile: the composite is not reused for a changed set.
    renderer->onProcessGPSRec(gpsAt(northOf(kOrigin, 400.0)));
    paint();
    EXPECT_EQ(renderer->mosaic().tiles().size(), 3u);
    EXPECT_FALSE(renderer->mosaic().lastDrawFromComposite());
}

TEST_F(ChartRendererGpu, CleanupDeletesEveryTile)
{
    renderer->onSetLumoraMosaicingOn(true);
    paint();
    ASSERT_EQ(renderer->mosaic().tiles().size(), 1u);
    const GLuint texture = renderer->mosaic().tiles().front().texture;
    renderer->cleanup(offscreen.gl());
    EXPECT_TRUE(renderer->mosaic().tiles().empty());
    EXPECT_FALSE(offscreen.gl()->glIsTexture(texture));
    renderer.reset();
}

} // namespace
} // namespace opengl
