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

#include <cmath>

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
                   QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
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
    // the one below and the row ahead are drawn.
    renderer->freeCamera()->turn(0.0f, 89.0f);
    frame();
    EXPECT_EQ(renderer->seafloor().plane().tileOrigins().size(), 9u);
    EXPECT_EQ(renderer->seafloor().tilesDrawn(), 4);
    EXPECT_EQ(renderer->seafloor().indicesDrawn(), 4LL * Seafloor::kIndexCount);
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
