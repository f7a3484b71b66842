// The 3-D scene's camera on the chart: which scene it follows as devices
// come and go, when it draws, and the icon drawn off-screen at the camera's
// place, upright for heading 0 and turned clockwise for 90, 30 pixels wide.
#include "devices/chart/views/ChartSceneCentreSupplier.h"
#include "devices/chart/views/renderers/ScenePositionRenderer.h"
#include "devices/chart/views/ChartResources.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DeviceChart.h"
#include "framework/controller/DeviceList.h"
#include "devices/scene/model/DeviceScene.h"

#include "opengl/testsupport/OffscreenGL.h"

#include <gtest/gtest.h>


namespace views {
namespace {

const app::CLatLong kOrigin(57.15, -2.09, 0.0);

// SetUp builds a fresh chart and scene for both tests, but neither is put in the list, so a test
// decides whether the renderer meets the scene before or after its own construction.
class ScenePosition : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureChartPictures();
        chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::DeviceChart::kTypeId));
        chart->setDeviceID(1);
        chart->settings.displayOrigin = CLatLong(kOrigin.latitude(), kOrigin.longitude(), 0.0);
        scene = std::make_shared<gui::DeviceScene>(gui::DeviceCatalogue().findType(gui::DeviceScene::kTypeId));
        scene->setDeviceID(1);
    }
    gui::DeviceList list;
    std::shared_ptr<gui::DeviceChart> chart;
    std::shared_ptr<gui::DeviceScene> scene;
};

TEST_F(ScenePosition, FollowsTheSceneOnceItIsAddedAndOnlyOnce)
{
    ScenePositionRenderer renderer(*chart, &list);
    EXPECT_FALSE(renderer.sceneDevice());
    list.addDevice(scene, false);
    EXPECT_EQ(renderer.sceneDevice(), scene);
    // A second device arrives while the scene is followed. The renderer has to look at what was
    // added, since adopting the newest device would replace the scene with a chart.
    list.addDevice(std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::DeviceChart::kTypeId)),
                   false);
    EXPECT_EQ(renderer.sceneDevice(), scene);
    emit scene->cameraLocationUpdated(app::CLatLong(57.2, -2.1, 0.0), 45.0);
    // A location report alone does not tell which camera has the focus, so the type stays unset
    // until the focus signal comes.
    EXPECT_EQ(renderer.cameraType(), ScenePositionRenderer::kNoCamera);
    emit scene->focusedCameraUpdated(gui::DeviceScene::eFreeCamera);
    EXPECT_EQ(renderer.cameraType(), 0);

    list.removeDevice(scene);
    EXPECT_FALSE(renderer.sceneDevice());
    EXPECT_EQ(renderer.cameraType(), 0) << "the last report stays";
    EXPECT_DOUBLE_EQ(renderer.cameraLocation().latitude(), 57.2);
}

TEST_F(ScenePosition, TheIconIsDrawnAtTheFreeCameraTurnedByItsHeading)
{
    opengl::test::OffscreenGL offscreen(QSize(64, 64));
    ASSERT_TRUE(offscreen.valid());
    // Here the scene is in the list before the renderer exists, so the renderer has to find it
    // among the devices already there.
    list.addDevice(scene, false);
    ScenePositionRenderer renderer(*chart, &list);
    renderer.setSceneCentreSource(std::make_shared<ChartSceneCentreSupplier>(chart));
    renderer.initialiseGL(offscreen.gl());
    opengl::GLContext& gl = offscreen.gl();
    // The projection spans 64 units over 64 pixels, so one unit is one pixel and the camera at the
    // display origin falls on pixel (32, 32).
    gl.m_projection.ortho(-32.0f, 32.0f, -32.0f, 32.0f, -1.0f, 1.0f);
    gl.m_camera.setToIdentity();
    gl.m_scale = 1.0f;
    // The image is cleared to black and painted anew per call, so a check sees the state after the
    // latest signal.
    const auto draw = [&] {
        offscreen.begin(Qt::black);
        renderer.paintGL(gl);
        return offscreen.read();
    };
    const auto lit = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) > 60; };

    emit scene->cameraLocationUpdated(kOrigin, 0.0);
    EXPECT_FALSE(lit(draw(), 32, 32)) << "no camera reported focused";
    emit scene->focusedCameraUpdated(gui::DeviceScene::eFollowCamera);
    EXPECT_FALSE(lit(draw(), 32, 32)) << "the follow camera is not shown";

    emit scene->focusedCameraUpdated(gui::DeviceScene::eFreeCamera);
    QImage image = draw();
    // The arrow's tip points to the top of the chart, its base corners low.
    EXPECT_TRUE(lit(image, 32, 26));
    // Ten pixels up and ten to either side of the centre is beside the narrow tip. An arrow drawn
    // upside down would have its wide base there.
    EXPECT_FALSE(lit(image, 22, 22));
    EXPECT_FALSE(lit(image, 42, 22));
    EXPECT_FALSE(lit(image, 32, 10)) << "30 pixels across, no more";

    emit scene->cameraLocationUpdated(kOrigin, 90.0);
    image = draw();
    EXPECT_TRUE(lit(image, 38, 32)) << "tip to the right";
    EXPECT_FALSE(lit(image, 42, 22));
    EXPECT_FALSE(lit(image, 42, 42));

    renderer.cleanup(gl);
}

} // namespace
} // namespace views
