// The sea, the seafloor and the sky drawn off-screen through the scene
// renderer with its free camera: what the pixels show above and below the
// horizon, how far the sea reaches, the sun the sky sets, and the backdrops
// drawn without their images.

#include "SceneTestDevices.h"

#include "devices/scene/render/DeviceSceneRenderer.h"
#include "devices/scene/render/FreeCamera.h"
#include "devices/scene/render/Ocean.h"
#include "devices/scene/render/Seafloor.h"
#include "devices/scene/render/Skybox.h"

#include "opengl/testsupport/OffscreenGL.h"
#include "opengl/widget/RefreshTick.h"

#include "application/geodesy/Geodesy.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace opengl {
namespace {

const QColor kClear(20, 200, 20);
const QColor kSea(85, 99, 116);
constexpr int kSize = 256;

bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string text(const QColor& c) { return c.name().toStdString(); }

// The culled planes draw larger triangles over the same ground: the values
// they interpolate differ from the 1-metre cells' only in the rounding of
// floats, which moves a channel by at most this.
constexpr int kCulledTolerance = 2;

int largestDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

class SceneBackdrops : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(offscreen.valid());
        offscreen.gl().m_appPalette.setColor(QPalette::Window, kClear);
        DeviceSceneRenderer::Options options;
        options.tick = &tick;
        options.imageFolder = images.path();
        options.clock = [this] { return now; };
        renderer = std::make_unique<DeviceSceneRenderer>(nullptr, scene, options);
        renderer->initialiseGL(offscreen.gl());
    }
    void TearDown() override { renderer->cleanup(offscreen.gl()); }

    void show(bool sky, bool seafloor, bool water)
    {
        scene->settings().showSkybox = sky;
        scene->settings().showSeafloor = seafloor;
        scene->settings().showWater = water;
    }
    void place(double height, float heading, float pitch)
    {
        renderer->freeCamera()->setPosition(app::CLatLong(57.1, -2.1, height));
        renderer->freeCamera()->turn(heading, pitch);
    }
    QImage frame()
    {
        offscreen.begin(Qt::black);
        renderer->paintGL(offscreen.gl());
        const QImage image = offscreen.read();
        image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/scene_") +
                   QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name())
                       .replace(QLatin1Char('/'), QLatin1Char('_')) +
                   ".png");
        return image;
    }

    test::OffscreenGL offscreen{QSize(kSize, kSize)};
    QTemporaryDir images;   // without images
    RefreshTick tick;
    double now = 100.0;
    std::shared_ptr<gui::DeviceScene> scene = scenetest::makeScene();
    std::unique_ptr<DeviceSceneRenderer> renderer;
};

TEST_F(SceneBackdrops, FromAboveTheSkyShowsTheSeaBelowTheHorizon)
{
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    show(true, false, false);
    place(10.0, 0.0f, -30.0f);
    const QImage image = frame();
    // The centre looks 30 degrees down; the top row 5 degrees up.
    EXPECT_TRUE(near(image.pixelColor(kSize / 2, kSize / 2), kSea)) << text(image.pixelColor(kSize / 2, kSize / 2));
    EXPECT_TRUE(near(image.pixelColor(kSize / 2, kSize - 2), kSea));
    EXPECT_FALSE(near(image.pixelColor(kSize / 2, 1), kSea, 10)) << text(image.pixelColor(kSize / 2, 1));
    // The sky drew: nothing shows the clear colour.
    EXPECT_FALSE(near(image.pixelColor(kSize / 2, 1), kClear, 10));
}

TEST_F(SceneBackdrops, FromUnderTheSeaTheSkyShowsOnlyThroughTheSurfaceWithinSixtyMetres)
{
    show(true, false, false);
    const struct {
        double height;
        float pitch;
        bool sea;   // at the centre, the line of sight
    } cases[] = {
        {-10.0, 60.0f, false},   // the surface 11.5 m away along the ray
        {-40.0, 60.0f, false},   // 46 m
        {-40.0, 30.0f, true},    // 80 m
        {-10.0, 5.0f, true},     // 115 m
        {-10.0, -30.0f, true},   // away from the surface
    };
    for (const auto& c : cases) {
        renderer->freeCamera()->reset();
        place(c.height, 0.0f, c.pitch);
        const QImage image = frame();
        const QColor centre = image.pixelColor(kSize / 2, kSize / 2);
        EXPECT_EQ(near(centre, kSea), c.sea)
            << text(centre) << " at " << c.height << " m looking " << c.pitch << " degrees up";
        EXPECT_FALSE(near(centre, kClear, 10)) << "the sky drew";
    }
}

TEST_F(SceneBackdrops, WithoutTheSkyTheBackgroundIsThePalettesAndTheSunStays)
{
    show(false, false, false);
    place(10.0, 0.0f, -30.0f);
    const QImage image = frame();
    EXPECT_TRUE(near(image.pixelColor(kSize / 2, kSize / 2), kClear));
    EXPECT_EQ(renderer->lighting().sunDirection, QVector3D(0, 1, 0));
}

TEST_F(SceneBackdrops, TheSkySetsTheSunTenDegreesUpInTheSouthEast)
{
    const QVector3D local = renderer->skybox().localSun();
    EXPECT_NEAR(local.x(), 0.69636f, 1e-4);
    EXPECT_NEAR(local.y(), 0.17365f, 1e-4);
    EXPECT_NEAR(local.z(), -0.69636f, 1e-4);
    show(true, false, false);
    place(0.0, 0.0f, 0.0f);
    frame();
    QMatrix4x4 m;
    app::latLongFrameMatrix(app::CLatLong(57.1, -2.1, 0.0), 0.0, m);
    const QVector3D sun = renderer->lighting().sunDirection;
    EXPECT_NEAR(QVector3D::dotProduct(sun, m.row(1).toVector3D()), 0.17365f, 1e-3);   // up
    EXPECT_NEAR(QVector3D::dotProduct(sun, m.row(0).toVector3D()), 0.69636f, 1e-3);   // east
}

TEST_F(SceneBackdrops, TheSeaEndsAt440Metres)
{
    show(false, false, true);
    // 30 m up facing north-east, level: the tiles reach 633 m along this line.
    place(30.0, 45.0f, 0.0f);
    const QImage image = frame();
    // Row 139 meets the sea 477 m away, row 150 244 m away.
    const auto rowMetres = [](int row) {
        const double ndc = (row + 0.5 - kSize / 2.0) / (kSize / 2.0);
        return 30.0 / (ndc * std::tan(35.0 * 3.14159265358979 / 180.0));
    };
    ASSERT_GT(rowMetres(139), 440.0);
    ASSERT_LT(rowMetres(150), 440.0);
    EXPECT_TRUE(near(image.pixelColor(kSize / 2, 139), kClear)) << text(image.pixelColor(kSize / 2, 139));
    EXPECT_FALSE(near(image.pixelColor(kSize / 2, 150), kClear, 10)) << text(image.pixelColor(kSize / 2, 150));
    EXPECT_GT(renderer->ocean().tilesDrawn(), 0);
    EXPECT_LT(renderer->ocean().tilesDrawn(), int(renderer->ocean().plane().tileOrigins().size()));
    EXPECT_EQ(renderer->ocean().normalMapCount(), 0);
    // Above the horizon nothing is drawn.
    EXPECT_TRUE(near(image.pixelColor(kSize / 2, 100), kClear));
}

TEST_F(SceneBackdrops, TheOceanTimeComesFromTheSteadyClock)
{
    show(false, false, true);
    place(10.0, 0.0f, -30.0f);
    frame();
    now += 2.5;
    frame();
    EXPECT_FLOAT_EQ(renderer->ocean().elapsedTime(), 2.5f);
}

TEST_F(SceneBackdrops, TheSeafloorShowsItsSandNearAndFadesAway)
{
    show(false, true, false);
    // 5 m above the 50 m seafloor, looking straight down.
    place(-45.0, 0.0f, -89.0f);
    const QImage image = frame();
    const QColor centre = image.pixelColor(kSize / 2, kSize / 2);
    EXPECT_FALSE(near(centre, kClear, 10)) << text(centre);
    EXPECT_TRUE(renderer->seafloor().initialised());
    EXPECT_FALSE(renderer->seafloor().hasNormalMap());
    EXPECT_GT(renderer->seafloor().tilesDrawn(), 0);
    EXPECT_EQ(renderer->seafloor().plane().height(), -50.0f);
    // Looking level to the north: the tiles behind and beside are culled,
    // the one below and the row ahead are drawn, every cell of them when the
    // cells are not culled.
    renderer->freeCamera()->turn(0.0f, 89.0f);
    renderer->setCellCulling(false);
    const QImage allCells = frame();
    EXPECT_EQ(renderer->seafloor().plane().tileOrigins().size(), 9u);
    EXPECT_EQ(renderer->seafloor().tilesDrawn(), 4);
    EXPECT_EQ(renderer->seafloor().indicesDrawn(), 4LL * Seafloor::kIndexCount);
    // Culled, those tiles send only their 8 m cells in the view and nearer
    // than 200 m. The camera stands over the middle of its tile; the tiles
    // ahead to either side come into the 35-degree half view only beyond
    // 183 m ahead, 223 m away at their nearest, so they send nothing and two
    // tiles are drawn. The count falls below two tiles' 8 m cells; the
    // picture stays.
    renderer->setCellCulling(true);
    const QImage culled = frame();
    EXPECT_EQ(renderer->seafloor().tilesDrawn(), 2);
    EXPECT_GT(renderer->seafloor().indicesDrawn(), 0);
    EXPECT_LT(renderer->seafloor().indicesDrawn(), 2LL * Seafloor::kCoarseIndexCount);
    EXPECT_EQ(renderer->seafloor().indicesDrawn() % 6, 0);
    EXPECT_LE(largestDifference(allCells, culled), kCulledTolerance);
}

// The frame culled against the frame with every cell of the visible tiles
// sent, all layers on, from views above and below the surface.
struct CullingView {
    const char* name;
    double height;
    float heading;
    float pitch;
};

void PrintTo(const CullingView& v, std::ostream* os) { *os << v.name; }

class SceneCulling : public SceneBackdrops, public ::testing::WithParamInterface<CullingView> {};

TEST_P(SceneCulling, TheCulledFrameShowsWhatEveryCellShows)
{
    const CullingView& v = GetParam();
    show(true, true, true);
    place(v.height, v.heading, v.pitch);
    renderer->setCellCulling(false);
    const QImage allCells = frame();
    const long long allFloor = renderer->seafloor().indicesDrawn();
    const long long allSea = renderer->ocean().indicesDrawn();
    renderer->setCellCulling(true);
    const QImage culled = frame();
    EXPECT_LE(largestDifference(allCells, culled), kCulledTolerance);
    EXPECT_LT(renderer->seafloor().indicesDrawn(), allFloor);
    EXPECT_LT(renderer->ocean().indicesDrawn(), allSea);
    // Something of both planes is in each of these views.
    EXPECT_GT(renderer->seafloor().indicesDrawn() + renderer->ocean().indicesDrawn(), 0);
}

INSTANTIATE_TEST_SUITE_P(Views, SceneCulling,
                         ::testing::Values(CullingView{"AboveLookingDown", 10.0, 0.0f, -25.0f},
                                           CullingView{"AboveLevelNorthEast", 30.0, 45.0f, 0.0f},
                                           CullingView{"BelowLevel", -10.0, 200.0f, 0.0f},
                                           CullingView{"BelowLookingUp", -20.0, 90.0f, 40.0f},
                                           CullingView{"NearTheFloorLookingDown", -48.0, 10.0f, -60.0f}),
                         [](const ::testing::TestParamInfo<CullingView>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SceneBackdrops, TheSeafloorSeenFromUnderTheSurfaceIsLitSandInTheWaterAndTheFrameStaysOpaque)
{
    show(true, true, false);
    // 10 m under the surface, 40 m above the floor: the centre ray meets
    // the floor 100 m away, where it has faded to about half.
    const double pitch = -std::asin(0.4) * 180.0 / 3.14159265358979;
    place(-10.0, 30.0f, float(pitch));
    const QImage image = frame();
    show(true, false, false);
    const QImage water = frame();
    const QImage floor = image.convertToFormat(QImage::Format_ARGB32);
    int translucent = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            translucent += qAlpha(floor.pixel(x, y)) != 255;
    EXPECT_EQ(translucent, 0);
    // The floor's colour is 0.75 sea + 0.5 lit sand, the sand lit between a
    // quarter and five quarters of its colour whatever the normal, blended
    // with the fade's alpha over the water behind.
    const double alpha = 1.0 - (100.0 - Seafloor::kFogNear) / (Seafloor::kFogFar - Seafloor::kFogNear);
    const QColor sand = Seafloor::colour();
    const QColor behind = water.pixelColor(kSize / 2, kSize / 2);
    const QColor seen = image.pixelColor(kSize / 2, kSize / 2);
    EXPECT_TRUE(near(behind, kSea)) << text(behind);
    const auto range = [&](int sea, int sandChannel, int back, int value) {
        const double darkest = alpha * (0.75 * sea + 0.5 * 0.25 * sandChannel) + (1.0 - alpha) * back;
        const double brightest = alpha * (0.75 * sea + 0.5 * 1.25 * sandChannel) + (1.0 - alpha) * back;
        return value >= darkest - 3.0 && value <= brightest + 3.0;
    };
    EXPECT_TRUE(range(kSea.red(), sand.red(), behind.red(), seen.red())) << text(seen);
    EXPECT_TRUE(range(kSea.green(), sand.green(), behind.green(), seen.green())) << text(seen);
    EXPECT_TRUE(range(kSea.blue(), sand.blue(), behind.blue(), seen.blue())) << text(seen);
}

TEST(SceneImages, TheDrawnImagesFillTheNormalMapsAndTheSky)
{
    test::OffscreenGL offscreen{QSize(kSize, kSize)};
    ASSERT_TRUE(offscreen.valid());
    offscreen.gl().m_appPalette.setColor(QPalette::Window, kClear);
    RefreshTick tick;
    auto scene = scenetest::makeScene();
    DeviceSceneRenderer::Options options;
    options.tick = &tick;
    options.imageFolder = QStringLiteral(SCENE_DRAWN_IMAGES);
    DeviceSceneRenderer renderer(nullptr, scene, options);
    renderer.initialiseGL(offscreen.gl());
    EXPECT_EQ(renderer.ocean().normalMapCount(), 2);
    EXPECT_TRUE(renderer.seafloor().hasNormalMap());
    EXPECT_EQ(renderer.skybox().facesLoaded(), 6);
    // Level at the surface, facing the sun: the sky above the horizon is
    // brighter than the sea colour, and bluish away from the sun.
    renderer.freeCamera()->setPosition(app::CLatLong(57.1, -2.1, 10.0));
    renderer.freeCamera()->turn(135.0f, 10.0f);
    offscreen.begin(Qt::black);
    renderer.paintGL(offscreen.gl());
    const QImage image = offscreen.read();
    image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/scene_drawn_images.png"));
    const QColor sky = image.pixelColor(kSize / 2, 10);
    EXPECT_GT(sky.lightness(), kSea.lightness()) << text(sky);
    EXPECT_GT(sky.blue(), sky.red()) << text(sky);
    renderer.cleanup(offscreen.gl());
}

TEST_F(SceneBackdrops, ALaterSeafloorDepthDoesNotMoveTheBuiltInSeafloor)
{
    scene->settings().seafloorDepth = 120.0;
    EXPECT_EQ(renderer->seafloor().plane().height(), -50.0f);
}

} // namespace
} // namespace opengl
