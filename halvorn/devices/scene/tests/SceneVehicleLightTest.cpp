// A vehicle's model in the 3-D scene is lit by the scene's own sun: straight
// up the earth's axis until the sky first draws, then the sky's sun at the
// camera. The model is a block written by the program's STEP converter; the
// pixel under the camera is checked against the lighting the shader applies.

#include "SceneTestDevices.h"

#include "devices/scene/render/DeviceSceneRenderer.h"
#include "devices/scene/render/FreeCamera.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/render/DeviceVehicleModelRenderer.h"

#include "application/geodesy/Geodesy.h"
#include "application/threading/DiskWork.h"
#include "framework/base/DeviceCatalogue.h"
#include "opengl/testsupport/OffscreenGL.h"
#include "opengl/widget/RefreshTick.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace opengl {
namespace {

constexpr int kLitViewSize = 128;
const QColor kGrey(150, 150, 150);

// What the model shader makes of the grey for a face with that normal.
QColor litGrey(const QVector3D& normal, const QVector3D& sun)
{
    const float light = 0.3f + std::max(QVector3D::dotProduct(normal, sun), 0.0f) * 0.9f;
    const auto part = [&](int v) { return int(std::lround(std::min(1.0f, light * float(v) / 255.0f) * 255.0f)); };
    return QColor(part(kGrey.red()), part(kGrey.green()), part(kGrey.blue()));
}

class SceneVehicleLight : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(offscreen.valid());
        ASSERT_TRUE(folder.isValid());
        // The converter's 10 mm block (it writes metres), scaled to 10 cm and centred over the vehicle.
        const QString model = folder.filePath(QStringLiteral("block.vlm"));
        QProcess converter;
        converter.start(QStringLiteral(MESHFORGE_PROGRAM), {QStringLiteral("-i"), QStringLiteral(CUBE_STEP_FILE),
                                                           QStringLiteral("-o"), model, QStringLiteral("-l"),
                                                           QStringLiteral("1.0")});
        ASSERT_TRUE(converter.waitForFinished(60000));
        ASSERT_EQ(converter.exitCode(), 0) << converter.readAllStandardError().toStdString();
        vehicle = std::make_shared<gui::DeviceVehicle>(
            gui::DeviceCatalogue().findType(gui::DeviceVehicle::kTypeVehicle), gui::VehicleSurroundings{});
        ASSERT_TRUE(vehicle->importModel(model));
        app::diskwork::finish();   // read on the disk worker
        ASSERT_EQ(vehicle->models().size(), 1u);
        devset::VellmoraModel& block = *vehicle->models().front();
        block.scale = 10.0f;
        block.offset = QVector3D(-0.05f, 0.0f, -0.05f);
        block.colour = kGrey;

        DeviceSceneRenderer::Options options;
        options.tick = &tick;
        options.imageFolder = images.path();
        options.clock = [] { return 100.0; };
        renderer = std::make_unique<DeviceSceneRenderer>(nullptr, scene, options);
        modelRenderer = std::make_shared<vehicle::DeviceVehicleModelRenderer>(vehicle);
        renderer->addSceneRenderer(modelRenderer);
        renderer->initialiseGL(offscreen.gl());
        scene->settings().showSeafloor = false;
        scene->settings().showWater = false;
        // 30 cm above the vehicle, looking down on the block's top face.
        at = vehicle->getScenePosition().position();
        renderer->freeCamera()->setPosition(app::CLatLong(at.latitude(), at.longitude(), at.altitude() + 0.3));
        renderer->freeCamera()->turn(0.0f, -89.0f);
    }
    void TearDown() override
    {
        if (renderer)
            renderer->cleanup(offscreen.gl());
    }

    QColor centre(const char* name)
    {
        offscreen.begin(Qt::black);
        renderer->paintGL(offscreen.gl());
        const QImage image = offscreen.read();
        QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
        image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/scene_vehicle_light_") + QLatin1String(name) + ".png");
        return image.pixelColor(kLitViewSize / 2, kLitViewSize / 2);
    }

    test::OffscreenGL offscreen{QSize(kLitViewSize, kLitViewSize)};
    QTemporaryDir folder;
    QTemporaryDir images;   // the sky without its pictures still sets the sun
    RefreshTick tick;
    std::shared_ptr<gui::DeviceScene> scene = scenetest::makeScene();
    std::shared_ptr<gui::DeviceVehicle> vehicle;
    std::shared_ptr<vehicle::DeviceVehicleModelRenderer> modelRenderer;
    std::unique_ptr<DeviceSceneRenderer> renderer;
    app::CLatLong at;
};

TEST_F(SceneVehicleLight, TheModelIsLitByTheScenesSunBeforeAndAfterTheSkySetsIt)
{
    QMatrix4x4 frame;
    app::latLongFrameMatrix(at, 0.0, frame);
    const QVector3D up = frame.row(1).toVector3D();
    const struct {
        const char* name;
        bool sky;
    } cases[] = {{"without_sky", false}, {"with_sky", true}};
    QColor seen[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].name);
        scene->settings().showSkybox = cases[i].sky;
        seen[i] = centre(cases[i].name);
        const QVector3D sun = renderer->lighting().sunDirection;
        if (!cases[i].sky) {
            EXPECT_EQ(sun, QVector3D(0, 1, 0)) << "the scene's sun before the sky draws";
        }
        EXPECT_EQ(modelRenderer->sunDirection(), sun);
        const QColor expected = litGrey(up, sun);
        EXPECT_NEAR(seen[i].red(), expected.red(), 3) << seen[i].name().toStdString();
        EXPECT_NEAR(seen[i].green(), expected.green(), 3);
        EXPECT_NEAR(seen[i].blue(), expected.blue(), 3);
    }
    EXPECT_GT(std::abs(seen[0].red() - seen[1].red()), 20) << "the two suns light the top face apart";
}

TEST_F(SceneVehicleLight, NothingIsDrawnOfAVehicleMoreThanTenKilometresFromTheCamera)
{
    // A cube 19.6 km on a side centred on the vehicle: the camera, due north of the vehicle and
    // looking back at it, sees the cube's near face about 200 m away, well inside its 500 m far
    // plane, so only the vehicle's own distance from the camera decides whether it is drawn.
    devset::VellmoraModel& block = *vehicle->models().front();
    block.scale = 1.96e6f;
    block.offset = QVector3D(-9800.0f, -9800.0f, -9800.0f);
    scene->settings().showSkybox = false;
    const QColor background = offscreen.gl().m_appPalette.brush(QPalette::Window).color();
    const struct {
        const char* name;
        double distance;
        bool drawn;
    } cases[] = {{"within_reach", 9990.0, true}, {"beyond_reach", 10010.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const app::CLatLong north = app::xyzToLatLong(app::GeoPosition(at).pointAtBearing(0.0, c.distance));
        FreeCamera& camera = *renderer->freeCamera();
        camera.setPosition(app::CLatLong(north.latitude(), north.longitude(), at.altitude()));
        camera.reset();
        camera.turn(180.0f, 0.0f);
        const double apart = (vehicle->getScenePosition().xyz() - app::GeoPosition(camera.position()).xyz()).length();
        ASSERT_NEAR(apart, c.distance, 1.0);
        const QColor seen = centre(c.name);
        if (c.drawn)
            EXPECT_TRUE(seen.rgb() != background.rgb() && seen.red() == seen.blue() && seen.red() > 45)
                << "the grey cube, lit: " << seen.name().toStdString();
        else
            EXPECT_EQ(seen.rgb(), background.rgb()) << seen.name().toStdString();
    }
}

} // namespace
} // namespace opengl
