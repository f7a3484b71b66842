// The scene renderer: refresh ticks into camera motion, the cameras it makes
// current for the scene's target and how they hand over, the camera part of
// the layout, input routing, and the layers its sub-renderers are drawn in.

#include "SceneFakes.h"
#include "SceneTestDevices.h"

#include "devices/scene/render/DeviceSceneRenderer.h"
#include "devices/scene/render/FreeCamera.h"

#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceList.h"

#include "opengl/testsupport/OffscreenGL.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace scenetest {

// A DeviceSceneRenderer is run here against recording doubles in place of real follow cameras and
// sub-renderers. The fixture registers a camera maker for one device type, so picking that device
// as the scene's target makes the renderer ask for a camera, and any other target leaves the free
// camera current. Most tests need no GL: they change the target, the device list or the settings
// and look at the current camera and the scene's signals. The layer test paints offscreen and
// compares the order of calls each sub-renderer received.
void RecordingCamera::saveSettings(boost::property_tree::ptree& node) const { node.put("recording_camera", 1); }
// Counts the loads, so a test can tell that a saved node reached this camera and how often.
void RecordingCamera::loadSettings(const boost::property_tree::ptree&) { ++loads; }

} // namespace scenetest

namespace opengl {
namespace {

using scenetest::RecordingCamera;
using scenetest::RecordingSubRenderer;

const app::CLatLong kFollowedAt(57.2, -2.2, -3.0);
constexpr int kSonarType = 11;

// A view that takes nothing, standing for the grid's selected view.
class NoView : public views::ViewWidget {
public:
    bool acceptsDevice(const views::ViewDevicePtr&) override { return false; }
    void addDevice(const views::ViewDevicePtr&) override {}
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const views::ViewDeviceList&) override {}
};

class SceneRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only kSonarType gets a camera maker; the chart's type 48 has none. Each call replaces
        // lastCamera, so after several renderers it is the newest camera.
        gui::registerFollowCamera({kSonarType}, [this](const gui::DeviceBasePtr&, const gui::DeviceBasePtr& scene) {
            ++camerasMade;
            auto camera = std::make_shared<RecordingCamera>(scene, kFollowedAt);
            lastCamera = camera;
            return camera;
        });
        sonar = scenetest::plainDevice(kSonarType, 5);
        chart = scenetest::plainDevice(48, 2);
        list.addDevice(sonar, false);
        list.addDevice(chart, false);
        scene = scenetest::makeScene(&list);
    }
    // The registered maker captures this fixture and outlives it unless cleared; a later test
    // would then call into a destroyed object.
    void TearDown() override { gui::clearDeviceFamilies(); }

    std::unique_ptr<DeviceSceneRenderer> makeRenderer(GLWidget* widget = nullptr)
    {
        DeviceSceneRenderer::Options options;
        options.tick = &tick;
        options.imageFolder = images.path();
        return std::make_unique<DeviceSceneRenderer>(widget, scene, options);
    }

    QTemporaryDir images;   // no images: each is skipped
    RefreshTick tick;
    gui::DeviceList list;
    gui::DeviceBasePtr sonar;
    gui::DeviceBasePtr chart;
    std::shared_ptr<gui::DeviceScene> scene;
    int camerasMade = 0;
    std::shared_ptr<RecordingCamera> lastCamera;
};

TEST_F(SceneRenderer, RefreshTicksAccumulateToEightMilliseconds)
{
    GLWidget widget(nullptr, &tick);
    auto renderer = makeRenderer(&widget);
    scene->setTargetDevice(5, kSonarType);
    ASSERT_TRUE(lastCamera);
    ASSERT_EQ(renderer->currentCamera(), lastCamera);
    std::vector<std::pair<app::CLatLong, double>> located;
    QObject::connect(scene.get(), &gui::DeviceScene::cameraLocationUpdated,
                     [&](app::CLatLong at, double heading) { located.emplace_back(at, heading); });
    // 3 + 3 = 6 ms stays under the 8 ms step, so nothing moves or repaints. The third tick makes 9
    // ms, and the camera gets the whole 9 ms as 0.009 s, not just 8.
    renderer->onRefreshTimeout(3);
    renderer->onRefreshTimeout(3);
    EXPECT_TRUE(lastCamera->updates.empty());
    EXPECT_FALSE(widget.updateRequested());
    EXPECT_TRUE(located.empty());
    renderer->onRefreshTimeout(3);
    ASSERT_EQ(lastCamera->updates.size(), 1u);
    EXPECT_FLOAT_EQ(lastCamera->updates[0], 0.009f);
    EXPECT_TRUE(widget.updateRequested());
    ASSERT_EQ(located.size(), 1u);
    EXPECT_DOUBLE_EQ(located[0].first.latitude(), kFollowedAt.latitude());
    EXPECT_DOUBLE_EQ(located[0].second, 12.0);
}

TEST_F(SceneRenderer, TheFreeCameraTakesOverWhereTheFollowCameraWas)
{
    auto renderer = makeRenderer();
    QSignalSpy focused(scene.get(), &gui::DeviceScene::focusedCameraUpdated);
    scene->setTargetDevice(5, kSonarType);
    // Id -1 with the scene's own type means no target. The free camera takes over both its
    // position and its home from the follow camera, so a later reset returns there too.
    scene->setTargetDevice(-1, gui::DeviceScene::kTypeId);
    ASSERT_EQ(focused.count(), 2);
    EXPECT_EQ(focused.at(0).at(0).toInt(), 2);
    EXPECT_EQ(focused.at(1).at(0).toInt(), 0);
    EXPECT_EQ(renderer->currentCamera(), renderer->freeCamera());
    EXPECT_DOUBLE_EQ(renderer->freeCamera()->position().latitude(), kFollowedAt.latitude());
    EXPECT_DOUBLE_EQ(renderer->freeCamera()->home().longitude(), kFollowedAt.longitude());
    // Back to the sonar: its camera is reused.
    scene->setTargetDevice(5, kSonarType);
    EXPECT_EQ(camerasMade, 1);
    EXPECT_EQ(renderer->currentCamera(), lastCamera);
}

TEST_F(SceneRenderer, ATargetThatCannotBeFollowedKeepsTheFreeCamera)
{
    auto renderer = makeRenderer();
    QSignalSpy focused(scene.get(), &gui::DeviceScene::focusedCameraUpdated);
    // The chart is a valid target with no camera maker. The change is still announced, with camera
    // type 0.
    scene->setTargetDevice(2, 48);
    EXPECT_EQ(renderer->currentCamera(), renderer->freeCamera());
    ASSERT_EQ(focused.count(), 1);
    EXPECT_EQ(focused.at(0).at(0).toInt(), 0);
}

TEST_F(SceneRenderer, AFollowedDeviceLeavingTheListGivesTheFreeCamera)
{
    auto renderer = makeRenderer();
    scene->setTargetDevice(5, kSonarType);
    // Removing the device must both switch cameras and drop the follow camera, or the renderer
    // would keep one for a device no longer listed.
    list.removeDevice(sonar);
    EXPECT_EQ(renderer->currentCamera(), renderer->freeCamera());
    EXPECT_EQ(renderer->followCameraCount(), 0u);
}

TEST_F(SceneRenderer, TheCameraTypeIsSavedAndAMissingOneMeansFollow)
{
    boost::property_tree::ptree saved;
    {
        auto renderer = makeRenderer();
        scene->setTargetDevice(5, kSonarType);
        renderer->saveSettings(saved);
    }
    EXPECT_EQ(saved.get<int>(DeviceSceneRenderer::kCameraTypeKey), 2);
    EXPECT_EQ(saved.get<int>("recording_camera"), 1);

    auto loaded = makeRenderer();
    boost::property_tree::ptree old = saved;
    old.erase(DeviceSceneRenderer::kCameraTypeKey);
    // Without the type key the load falls back to following. The scene's target is still the sonar
    // set in the block above, so the follow camera becomes current and is handed its saved node.
    loaded->loadSettings(old);
    ASSERT_EQ(loaded->currentCamera(), lastCamera);
    EXPECT_EQ(lastCamera->loads, 1);

    // A free-camera layout: the free camera takes its node back.
    auto free = makeRenderer();
    // This renderer has seen neither a target change nor a load, so it is still on its free camera
    // although the scene's target is the sonar. That is why it saves type 0.
    free->freeCamera()->turn(30.0f, 0.0f);
    boost::property_tree::ptree freeTree;
    free->saveSettings(freeTree);
    EXPECT_EQ(freeTree.get<int>(DeviceSceneRenderer::kCameraTypeKey), 0);
    loaded->loadSettings(freeTree);
    EXPECT_EQ(loaded->currentCamera(), loaded->freeCamera());
    EXPECT_FLOAT_EQ(loaded->freeCamera()->heading(), 30.0f);
}

TEST_F(SceneRenderer, KeysReachTheCameraOnlyWhileItsViewIsSelected)
{
    GLWidget widget(nullptr, &tick);
    auto renderer = makeRenderer(&widget);
    NoView sceneView;
    NoView otherView;
    views::ViewWidget* selected = &otherView;
    // The callback reads the variable at the time of each event, so assigning selected below is
    // enough to change where keys go.
    renderer->setView(&sceneView, [&] { return selected; });
    QKeyEvent w(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &w);
    // Updating the camera directly bypasses the 8 ms accumulation. With W held, one second gives a
    // speed of 1 m/s; the ignored key press leaves it at 0.
    renderer->freeCamera()->update(1.0f);
    EXPECT_EQ(renderer->freeCamera()->forwardSpeed(), 0.0f);
    selected = &sceneView;
    QCoreApplication::sendEvent(&widget, &w);
    renderer->freeCamera()->update(1.0f);
    EXPECT_FLOAT_EQ(renderer->freeCamera()->forwardSpeed(), 1.0f);
    // Another view selected: the held key is dropped.
    renderer->onViewSelected(&otherView);
    renderer->freeCamera()->update(1.0f);
    EXPECT_EQ(renderer->freeCamera()->forwardSpeed(), 0.0f);
}

TEST_F(SceneRenderer, ATerrainSubRendererReplacesTheBuiltInSeafloor)
{
    test::OffscreenGL offscreen(QSize(32, 32));
    ASSERT_TRUE(offscreen.valid());
    auto renderer = makeRenderer();
    auto terrain = std::make_shared<RecordingSubRenderer>(chart, DeviceSceneRenderer::eSeafloor);
    auto fan = std::make_shared<RecordingSubRenderer>(sonar, DeviceSceneRenderer::eObjects);
    const gui::DeviceBasePtr gone = scenetest::plainDevice(52, 7);
    auto neverDrawn = std::make_shared<RecordingSubRenderer>(gone, DeviceSceneRenderer::eObjects);
    renderer->addSceneRenderer(terrain);
    renderer->addSceneRenderer(fan);
    renderer->addSceneRenderer(neverDrawn);
    // Removed while still waiting for GL: of three added, two remain pending, and this one must
    // never receive a call, not even cleanup.
    renderer->removeSceneRenderer(gone);
    EXPECT_EQ(renderer->pendingCount(), 2u);

    renderer->initialiseGL(offscreen.gl());
    offscreen.begin();
    renderer->paintGL(offscreen.gl());
    EXPECT_EQ(terrain->calls, QStringList({"init", "prepare", "draw", "finish"}));
    // The objects layer gets an overlay call after its draw; the seafloor layer above does not.
    EXPECT_EQ(fan->calls, QStringList({"init", "prepare", "draw", "overlay", "finish"}));
    EXPECT_TRUE(neverDrawn->calls.isEmpty());
    EXPECT_FALSE(renderer->builtInSeafloorDrawn());
    EXPECT_TRUE(renderer->builtInOceanDrawn());

    // Hiding the seafloor skips only the draw. Prepare and finish still run, and the built-in
    // seafloor does not step in for the hidden one.
    scene->settings().showSeafloor = false;
    terrain->calls.clear();
    renderer->paintGL(offscreen.gl());
    EXPECT_EQ(terrain->calls, QStringList({"prepare", "finish"}));
    EXPECT_FALSE(renderer->builtInSeafloorDrawn());

    renderer->removeSceneRenderer(chart);
    // Clearing the record after the removal shows that cleanup comes from the next paint, when the
    // GL context is in use, and not from removeSceneRenderer itself.
    terrain->calls.clear();
    scene->settings().showSeafloor = true;
    renderer->paintGL(offscreen.gl());
    EXPECT_EQ(terrain->calls, QStringList({"cleanup"}));
    EXPECT_TRUE(renderer->builtInSeafloorDrawn());
    renderer->cleanup(offscreen.gl());
    EXPECT_TRUE(neverDrawn->calls.isEmpty());
}

} // namespace
} // namespace opengl
