// The 3-D scene from the window, over the real back end and the simulated
// imaging sonar on loopback: the user adds a "3D Scene" from the add-device
// table, moves the sonar into it from the scene's panel and makes it the
// target; the sonar's fan shows at its fix; the free camera walks on W; the
// camera type goes out with the layout and comes back with it.

#include "WindowSession.h"

#include "devices/scene/model/DeviceScene.h"
#include "devices/scene/panel/DeviceSceneProps.h"
#include "devices/scene/render/DeviceSceneRenderer.h"
#include "devices/scene/render/FreeCamera.h"
#include "devices/scene/views/DeviceSceneWidget.h"

#include "framework/controller/tests/ShellWiring.h"

#include "framework/controller/DeviceController.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/render/LumoraRenderer.h"
#include "devices/lumora/render/scene/DeviceLumoraSceneRenderer.h"
#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/panel/DeviceVehicleProps.h"
#include "devices/vehicle/tests/VehiclePanelFromManager.h"
#include "devices/vehicle/panel/VehicleSourceLists.h"
#include "views/scene/FollowCamera.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableItem.h"

#include "application/cmdline/CommandLine.h"
#include "application/cmdline/RunModes.h"
#include "gui/RunState.h"
#include "application/cmdline/DeveloperGate.h"
#include "application/project/ProjectSettings.h"
#include "application/shell/MainWindowAccess.h"
#include "application/testsupport/ComboClicks.h"
#include "application/testsupport/TypeInto.h"

#include "mainwindow/widget/QMLStatusWidget.h"
#include "opengl/widget/GLWidget.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include <boost/property_tree/ptree.hpp>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <iostream>

namespace endtoend {
namespace {

using devicestest::processUntil;

// The sonar's own fix in the tests that give it one; the vehicle's fixes are offsets in latitude
// from it, at the same longitude.
const app::CLatLong kFix(57.14, -2.09, 0.0);

// How far the colours about a point lie apart in two images: the sum of the
// channels' differences of the mean colours.
int colourChange(const QImage& a, const QImage& b, QPoint at)
{
    // Averages the 5 by 5 pixels about the point, so a single noisy pixel counts for little.
    // Pixels outside the image are skipped, and near an edge n is smaller than 25.
    const auto mean = [at](const QImage& image) {
        int r = 0, g = 0, bl = 0, n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (image.rect().contains(at + QPoint(dx, dy))) {
                    const QColor c = image.pixelColor(at + QPoint(dx, dy));
                    r += c.red();
                    g += c.green();
                    bl += c.blue();
                    ++n;
                }
        // With no pixel inside the image the colour is the invalid one, whose channels read 0. Two
        // such points therefore compare as unchanged, which is why callers check that the point is
        // in the image.
        return n ? QColor(r / n, g / n, bl / n) : QColor();
    };
    const QColor x = mean(a);
    const QColor y = mean(b);
    // The sum runs from 0 to 765. Means of (10, 10, 10) and (30, 20, 20) differ by 20 + 10 + 10 =
    // 40, which just reaches what the first test asks of the fan.
    return std::abs(x.red() - y.red()) + std::abs(x.green() - y.green()) + std::abs(x.blue() - y.blue());
}

// Adds to the window session what the scene tests share: developer mode, finding the visible scene
// view, clicks that check their widget, adding a device through the table and projecting a fan
// point to a pixel. The tests drive the window through its widgets and poll with processUntil,
// because what they wait for arrives through the event loop.
class SceneInTheWindow : public WindowSession {
protected:
    void SetUp() override
    {
        WindowSession::SetUp();
        // The scene is offered in developer mode.
        enterDeveloperMode();
    }
    void TearDown() override
    {
        // The session is taken down while developer mode is still on, the reverse of the order in
        // SetUp.
        WindowSession::TearDown();
        leaveDeveloperMode();
    }

    // Gives the first visible view that already has its scene, or null. Callers poll it until it
    // is not null, as the view appears some time after the add button is clicked.
    views::DeviceSceneWidget* sceneView() const
    {
        for (auto* view : window->findChildren<views::DeviceSceneWidget*>())
            if (view->isVisible() && view->scene())
                return view;
        return nullptr;
    }
    // A negative x means the widget's centre; y alone is not looked at. The assertion ends only
    // this helper, so a caller that must stop on a missing or hidden widget wraps the call in
    // ASSERT_NO_FATAL_FAILURE or checks the widget first.
    void click(QWidget* widget, QPoint at = QPoint(-1, -1))
    {
        ASSERT_TRUE(widget && widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.x() < 0 ? widget->rect().center() : at);
    }
    // Checks the add-device table's entry of that type and adds it.
    void addFromTable(gui::DeviceManagerWidget* manager, int type)
    {
        click(manager->findChild<QToolButton*>(QStringLiteral("toolButton_AddDevice")));
        gui::DeviceTableItem* entry = nullptr;
        // The entry is looked up afresh on each turn until it is visible. The loop does not stop
        // at a match, so the last visible entry of the type is the one kept.
        ASSERT_TRUE(processUntil([&] {
            for (gui::DeviceTableItem* item : manager->findChild<gui::DeviceTable*>()->items())
                if (item->deviceType().id() == type && item->isVisible())
                    entry = item;
            return entry != nullptr;
        }));
        // An entry that is already checked is not clicked; the assertion after it holds for both
        // cases.
        if (!entry->isChecked())
            click(entry->findChild<QToolButton*>(QStringLiteral("toolButton")));
        ASSERT_TRUE(entry->isChecked());
        click(manager->findChild<QPushButton*>(QStringLiteral("pushButton_DeviceAdd")));
    }
    // The window pixel of a fan point (range metres straight ahead of the sonar).
    QPoint fanPoint(views::DeviceSceneWidget* view, const opengl::DeviceLumoraSceneRenderer& fan, float range)
    {
        // Uses the current camera's matrices at the moment of the call, so the pixel is right only
        // for a frame drawn with the same camera position. Callers work it out again for each
        // frame they grab.
        QMatrix4x4 v;
        QMatrix4x4 p;
        const QSize size = view->glWidget()->size();
        view->renderer()->currentCamera()->matrices(v, p, size);
        // Read from right to left: the fan's own frame, where y runs ahead of the sonar, to the
        // scene, to the eye, to clip space. The division by w that follows needs a point in front
        // of the camera.
        const QVector4D clip = p * v * fan.modelMatrix() * QVector4D(0.0f, range, 0.0f, 1.0f);
        const QPointF ndc(clip.x() / clip.w(), clip.y() / clip.w());
        // Normalised coordinates run from -1 to 1 with y up, pixels from the top left with y down,
        // hence the 1 - y. In an 800 by 600 view, (0.5, 0.5) becomes (600, 150).
        return QPoint(int((ndc.x() + 1.0) / 2.0 * size.width()), int((1.0 - ndc.y()) / 2.0 * size.height()));
    }
};

// One session in stages, each resting on the state the one before it left: the sonar in the scene,
// then the target, the fan, the saved layout, the free camera, the status line and the reloaded
// layout. A stage moved elsewhere would lose its preconditions.
TEST_F(SceneInTheWindow, TheUserBuildsASceneAroundTheSonar)
{
    ASSERT_TRUE(app::getDeveloperMode());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    startSimulatedSonar();
    std::shared_ptr<gui::DeviceLumora> sonar;
    // Waits for the sonar's view and toolbar as well as the device, because the toolbar's online
    // button is clicked later on.
    ASSERT_TRUE(processUntil([&] {
        sonar = std::dynamic_pointer_cast<gui::DeviceLumora>(window->deviceController()->findDevice(kSonarType, kSonarId));
        return sonar && sonarView(sonar) && sonarToolBar(sonar);
    }));

    // The device manager's add table: "3D Scene" checked and added.
    click(toolButtonOf(window.get(), "actionDevices"));
    gui::DeviceManagerWidget* manager = nullptr;
    // The assignment inside the condition refreshes the pointer on each turn, and the visibility
    // is asked only once it is not null.
    ASSERT_TRUE(processUntil([&] { return (manager = window->deviceManager()) && manager->isVisible(); }));
    click(manager->findChild<QToolButton*>(QStringLiteral("toolButton_AddDevice")));
    gui::DeviceTableItem* sceneItem = nullptr;
    // The same steps as addFromTable, written out here, which leaves room for the screenshot
    // between checking the entry and adding it.
    ASSERT_TRUE(processUntil([&] {
        for (gui::DeviceTableItem* item : manager->findChild<gui::DeviceTable*>()->items())
            if (item->deviceType().id() == gui::DeviceScene::kTypeId && item->isVisible())
                sceneItem = item;
        return sceneItem != nullptr;
    }));
    click(sceneItem->findChild<QToolButton*>(QStringLiteral("toolButton")));
    ASSERT_TRUE(sceneItem->isChecked());
    screenshot("scene-01-add-table");
    click(manager->findChild<QPushButton*>(QStringLiteral("pushButton_DeviceAdd")));
    views::DeviceSceneWidget* view = nullptr;
    ASSERT_TRUE(processUntil([&] { return (view = sceneView()) != nullptr; }));
    const std::shared_ptr<gui::DeviceScene> scene = view->scene();
    EXPECT_EQ(view->glWidget()->objectName(), "Scene_glWidget");

    // Its panel: the sonar moved to "Scene Devices:" with "->".
    gui::DeviceSceneProps* panel = nullptr;
    ASSERT_TRUE(processUntil([&] { return (panel = manager->findChild<gui::DeviceSceneProps*>()) && panel->isVisible(); }));
    auto* available = panel->findChild<QListWidget*>(QStringLiteral("listWidget_AvailableDevices"));
    auto* inScene = panel->findChild<QListWidget*>(QStringLiteral("listWidget_SceneDevices"));
    // Only the sonar is offered: the scene itself is a device too, but is not in its own list.
    ASSERT_EQ(available->count(), 1);
    // The click goes to the list's viewport, which is the widget that receives an item view's
    // mouse events and the one visualItemRect measures in.
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(available->item(0)).center());
    click(panel->findChild<QPushButton*>(QStringLiteral("pushButton_AddDevice")));
    ASSERT_TRUE(processUntil([&] { return scene->sceneDevices().size() == 1u && inScene->count() == 1; }));
    EXPECT_EQ(scene->sceneDevices().front(), sonar);
    EXPECT_EQ(available->count(), 0);
    // The sum is 1 whether the sonar's object is still pending or already in layer 0; the wait for
    // the fan further down needs it in the layer.
    ASSERT_EQ(view->renderer()->pendingCount() + view->renderer()->layer(0).size(), 1u);

    // The sonar made the target: its follow camera is current.
    auto* target = panel->findChild<QComboBox*>(QStringLiteral("comboBox_TargetDevice"));
    // The two entries are "None (Free Camera)" and the sonar, so one Key_Down from the first
    // selects the sonar.
    ASSERT_EQ(target->count(), 2);
    ASSERT_TRUE(apptest::pressKey(target, Qt::Key_Down));
    ASSERT_TRUE(processUntil([&] { return scene->settings().targetId == int(kSonarId); }));
    EXPECT_EQ(scene->settings().targetType, kSonarType);
    EXPECT_EQ(view->renderer()->currentCamera()->cameraType(), views::DeviceSceneCamera::eFollowCamera);

    // The sonar's fix, as a GPS delivers it, and a bright ping: the fan shows there.
    VQF::GpsDataRecord fix;
    fix.latitudeDeg = kFix.latitude();
    fix.longitudeDeg = kFix.longitude();
    fix.heightM = 0.0;
    fix.flags = VQF::GpsDataRecord::PositionValid;
    sonar->onSetGPSRecord(fix);
    auto* online = sonarToolBar(sonar)->findChild<QToolButton*>(QStringLiteral("toolButton_Online"));
    click(online);
    ASSERT_TRUE(processUntil([&] { return sonar->getStatus().isTransmitting(); }));
    // The ping sent below is made by pingByLatestConfig, so the simulator must have received a
    // config by then.
    ASSERT_TRUE(simulator->waitForPingConfig(kSonarId, std::chrono::seconds(30)));
    opengl::DeviceLumoraSceneRenderer* fan = nullptr;
    // The fan pointer is borrowed from the renderer's layer and looked up on each turn. It stays
    // null while the layer is empty or its first object is of another type. A latitude within 1e-9
    // degrees is within about 0.1 mm.
    ASSERT_TRUE(processUntil([&] {
        const auto& objects = view->renderer()->layer(0);
        fan = objects.empty() ? nullptr : dynamic_cast<opengl::DeviceLumoraSceneRenderer*>(objects.front().get());
        return fan && std::abs(fan->position().latitude() - kFix.latitude()) < 1e-9;
    })) << "objects " << view->renderer()->layer(0).size() << " pending " << view->renderer()->pendingCount()
        << " fan at " << (fan ? fan->position().latitude() : 0.0);
    // Grabbed with the fan already at its fix but before the ping is sent, so that the ping is
    // what sets the two pictures apart at the fan's point.
    const QImage before = view->glWidget()->grabFramebuffer();
    opengl::LumoraRenderer* image = fanRenderer(sonar);
    ASSERT_NE(image, nullptr);
    // The count is read before the ping goes out; read afterwards, it could already include the
    // upload that is waited for.
    const int uploads = image->uploadCount();
    sendPaced(pingByLatestConfig(sonarsim::samplepattern::constant(240)));
    ASSERT_TRUE(processUntil([&] { return image->uploadCount() > uploads; }));
    const auto& state = image->fanState();
    // Halfway out along the fan, well clear of both its range limits: ranges of 1 and 9 m give 5
    // m.
    const float middle = float(state.minRange + state.maxRange) / 2.0f;
    QImage after;
    QPoint at;
    // Each turn grabs a new frame and projects the point again, as the picture may lag behind the
    // upload. The result is kept instead of asserted at once, so both images are saved even when
    // the fan does not show.
    const bool shown = processUntil([&] {
        after = view->glWidget()->grabFramebuffer();
        at = fanPoint(view, *fan, middle);
        // The bounds check comes first, since a point outside the image has no colours to compare.
        return after.rect().contains(at) && colourChange(before, after, at) >= 40;
    });
    after.save(artefacts() + "/scene-02-fan-framebuffer.png");
    before.save(artefacts() + "/scene-02-before-framebuffer.png");
    ASSERT_TRUE(shown) << "fan point " << at.x() << "," << at.y() << " colour change " << colourChange(before, after, at)
                       << " ranges " << state.minRange << ".." << state.maxRange;
    // Behind the sonar, outside its fan, the view is as it was.
    const QPoint behind = fanPoint(view, *fan, -1.5f);
    ASSERT_TRUE(after.rect().contains(behind));
    // Less than 15 allows for small changes in the picture, yet lies well below the 40 asked of
    // the fan itself.
    EXPECT_LT(colourChange(before, after, behind), 15) << behind.x() << "," << behind.y();
    screenshot("scene-02-fan");

    // The layout keeps the follow camera.
    boost::property_tree::ptree layout;
    window->viewController()->saveLayout(layout);
    int savedTypes = 0;
    // A std::function held by reference lets the lambda call itself and walk the whole tree, so
    // the test does not depend on how deep the layout nests its views.
    std::function<void(const boost::property_tree::ptree&)> find = [&](const boost::property_tree::ptree& node) {
        // Nodes without a type read as an empty string and are passed over, but their children are
        // still searched.
        if (node.get("type", std::string()) == views::DeviceSceneWidget::kLayoutType) {
            // The stored number is written out instead of taken from the enum, so a renumbering
            // that would change the meaning of saved layouts fails here.
            EXPECT_EQ(node.get<int>(opengl::DeviceSceneRenderer::kCameraTypeKey), 2);
            ++savedTypes;
        }
        for (const auto& child : node)
            find(child.second);
    };
    find(layout);
    // Guards against a search that finds no scene view, in which case the expectation inside the
    // lambda would not have run at all.
    EXPECT_EQ(savedTypes, 1);

    // "None (Free Camera)": the free camera, which W walks ahead.
    ASSERT_TRUE(apptest::pressKey(target, Qt::Key_Up));
    ASSERT_TRUE(processUntil([&] { return view->renderer()->currentCamera() == view->renderer()->freeCamera(); }));
    click(view->glWidget());
    // The view must be the selected one and have the keyboard focus before the key is pressed.
    ASSERT_TRUE(processUntil([&] { return window->viewController()->selectedView() == view; }));
    ASSERT_TRUE(apptest::focusForKeys(view->glWidget()));
    const app::CLatLong start = view->renderer()->freeCamera()->position();
    QTest::keyPress(view->glWidget(), Qt::Key_W);
    // W stays down while the event loop runs, so the camera has time to walk. Either coordinate
    // may change, depending on the heading; 1e-7 degrees of latitude is about 1 cm.
    const bool moved = processUntil([&] {
        const app::CLatLong now = view->renderer()->freeCamera()->position();
        return std::abs(now.latitude() - start.latitude()) > 1e-7 || std::abs(now.longitude() - start.longitude()) > 1e-7;
    });
    // Released before the result is checked, so the camera stops walking whatever the outcome.
    QTest::keyRelease(view->glWidget(), Qt::Key_W);
    EXPECT_TRUE(moved);
    screenshot("scene-03-free-camera");

    // With the mouse over the view the window's status line shows where the
    // camera is; moving the mouse off the view clears it.
    auto* status = window->findChild<mainwindow::QMLStatusWidget*>();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(status->isVisible());
    const auto cameraText = [&] { return status->statusText().contains(QStringLiteral("Camera @")); };
    EXPECT_FALSE(cameraText()) << status->statusText().toStdString();
    // The spy decides nothing; its count appears in the failure message, to tell a view that sent
    // no text from a status line that did not show it.
    QSignalSpy viewTexts(view, &views::ViewWidget::propertyChanged);
    // The device manager is closed, as the user would, so it covers nothing.
    // The pointer itself moves (as the user's does), so the X server reports the crossing.
    manager->close();
    ASSERT_TRUE(processUntil([&] { return !manager->isVisible(); }));
    QCursor::setPos(view->glWidget()->mapToGlobal(view->glWidget()->rect().center()));
    ASSERT_TRUE(processUntil(cameraText)) << "status line: " << status->statusText().toStdString() << "; under the mouse "
                                          << view->underMouse() << ", texts emitted " << viewTexts.count() << ", window under the pointer "
                                          << (QApplication::widgetAt(QCursor::pos())
                                                  ? QApplication::widgetAt(QCursor::pos())->objectName().toStdString()
                                                  : std::string("none"));
    screenshot("scene-03-status-line");
    const QString firstText = status->statusText();
    // The free camera walked ahead: the text follows it on the next ticks.
    QTest::keyPress(view->glWidget(), Qt::Key_W);
    // The text must still be the camera's as well as different, so a status line that was merely
    // cleared does not pass.
    const bool followed = processUntil([&] { return cameraText() && status->statusText() != firstText; });
    QTest::keyRelease(view->glWidget(), Qt::Key_W);
    EXPECT_TRUE(followed) << status->statusText().toStdString();
    // In grid coordinates, the free camera over Svalbard is placed in zone
    // 33, west of its meridian at 15 E.
    const std::shared_ptr<app::ProjectSettings> project = app::getProjectSettings();
    ASSERT_TRUE(project);
    // The project settings are shared, so the coordinate type is kept here and put back before the
    // result is checked.
    const auto coordinates = project->coordinates.coordType;
    project->coordinates.coordType = app::coordUtm;
    view->renderer()->freeCamera()->setPosition(app::CLatLong(75.0, 10.0, 0.0));
    const QRegularExpression easting(QStringLiteral("Camera @ ([0-9.]+)E"));
    const bool inZone33 = processUntil([&] {
        const QRegularExpressionMatch m = easting.match(status->statusText());
        // Eastings count from 500000 at a zone's central meridian. At 75 N, 10 E lies 5 degrees
        // west of 15 E, which gives about 356000; in zone 32, with its meridian at 9 E, it would
        // be about 529000. The limit of 450000 tells the two apart.
        return m.hasMatch() && m.captured(1).toDouble() < 450000.0;
    });
    project->coordinates.coordType = coordinates;
    EXPECT_TRUE(inZone33) << status->statusText().toStdString();
    QCursor::setPos(status->mapToGlobal(status->rect().center()));
    EXPECT_TRUE(processUntil([&] { return !cameraText(); })) << status->statusText().toStdString();

    // The layout loaded back brings the follow camera with the scene's target.
    scene->setTargetDevice(int(kSonarId), kSonarType);
    window->viewController()->clearGrid();
    window->viewController()->loadLayout(layout);
    views::DeviceSceneWidget* reloaded = nullptr;
    // The old view is only compared by address from here on, as clearing the grid may have
    // destroyed it; the test needs a view other than that one.
    ASSERT_TRUE(processUntil([&] { return (reloaded = sceneView()) != nullptr && reloaded != view; }));
    EXPECT_EQ(reloaded->renderer()->currentCamera()->cameraType(), views::DeviceSceneCamera::eFollowCamera);
    screenshot("scene-04-layout-reloaded");
}

// A vehicle made the scene's target is followed by a camera that orbits it
// where it is in the scene, and goes with it when it moves.
TEST_F(SceneInTheWindow, AVehicleMadeTheTargetIsFollowedWhereverItGoes)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    click(toolButtonOf(window.get(), "actionDevices"));
    gui::DeviceManagerWidget* manager = nullptr;
    ASSERT_TRUE(processUntil([&] { return (manager = window->deviceManager()) && manager->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(addFromTable(manager, gui::DeviceVehicle::kTypeVehicle));
    std::shared_ptr<gui::DeviceVehicle> vehicle;
    // The vehicle is found by its class, as the test does not know the id it was given. With
    // several in the list the last would be kept, but this test adds one.
    ASSERT_TRUE(processUntil([&] {
        for (const gui::DeviceBasePtr& d : window->deviceController()->deviceList().devices())
            if (auto v = std::dynamic_pointer_cast<gui::DeviceVehicle>(d))
                vehicle = v;
        return vehicle != nullptr;
    }));
    ASSERT_NO_FATAL_FAILURE(addFromTable(manager, gui::DeviceScene::kTypeId));
    views::DeviceSceneWidget* view = nullptr;
    ASSERT_TRUE(processUntil([&] { return (view = sceneView()) != nullptr; }));
    const std::shared_ptr<gui::DeviceScene> scene = view->scene();

    // The vehicle moved into the scene and made its target in the scene's panel.
    gui::DeviceSceneProps* panel = nullptr;
    ASSERT_TRUE(processUntil([&] { return (panel = manager->findChild<gui::DeviceSceneProps*>()) && panel->isVisible(); }));
    auto* available = panel->findChild<QListWidget*>(QStringLiteral("listWidget_AvailableDevices"));
    ASSERT_EQ(available->count(), 1);
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(available->item(0)).center());
    click(panel->findChild<QPushButton*>(QStringLiteral("pushButton_AddDevice")));
    ASSERT_TRUE(processUntil([&] { return scene->sceneDevices().size() == 1u; }));
    EXPECT_EQ(scene->sceneDevices().front(), vehicle);
    auto* target = panel->findChild<QComboBox*>(QStringLiteral("comboBox_TargetDevice"));
    ASSERT_EQ(target->count(), 2);
    ASSERT_TRUE(apptest::pressKey(target, Qt::Key_Down));
    ASSERT_TRUE(processUntil([&] { return scene->settings().targetType == gui::DeviceVehicle::kTypeVehicle; }));
    // The pointer is borrowed from the renderer's current camera, so it is good only while the
    // vehicle stays the target.
    auto* follow = dynamic_cast<views::FollowCamera*>(view->renderer()->currentCamera().get());
    ASSERT_NE(follow, nullptr) << "the vehicle's follow camera, not the free camera";
    EXPECT_EQ(follow->target(), vehicle);

    // The vehicle's fixes, as its GPS source gives them: the camera stays at
    // its orbit's distance from the vehicle as the vehicle moves.
    vehicle->onSetGPSSource("GPS");
    const auto fixAt = [&](double latitude) {
        VQF::GpsDataRecord fix;
        fix.latitudeDeg = latitude;
        fix.longitudeDeg = kFix.longitude();
        fix.flags = VQF::GpsDataRecord::LatitudeValid | VQF::GpsDataRecord::LongitudeValid;
        vehicle->onProcessGPSRecord(fix);
    };
    // Compares the straight distance between the two positions, in metres, with the camera's own
    // orbit distance. This holds at any heading or pitch of the orbit, and the 5 cm leaves room
    // for rounding.
    const auto cameraNearVehicle = [&] {
        const app::Vec3 apart =
            app::GeoPosition(follow->position()).xyz() - vehicle->getScenePosition().xyz();
        return std::abs(apart.length() - double(follow->distance())) < 0.05;
    };
    // The second fix lies 0.001 degrees, about 111 m, further north, far beyond the tolerance, so
    // the camera has to move to pass again.
    for (double latitude : {kFix.latitude(), kFix.latitude() + 0.001}) {
        SCOPED_TRACE(latitude);
        fixAt(latitude);
        // The fix is in the vehicle as soon as the call returns; only the camera needs waiting
        // for.
        ASSERT_DOUBLE_EQ(vehicle->position().position().latitude(), latitude);
        ASSERT_TRUE(processUntil([&] {
            // Asks for a new frame on each turn, so that drawing goes on while the camera catches
            // up.
            view->glWidget()->update();
            return cameraNearVehicle();
        })) << "camera at " << follow->position().latitude() << ", " << follow->position().longitude();
    }
    screenshot("scene-05-vehicle-followed");
}

// The simulated sonar carried by a vehicle of the scene: made the target,
// its follow camera orbits the vehicle, where the scene draws the sonar, and
// not the sonar's own fix.
TEST_F(SceneInTheWindow, TheSonarsFollowCameraOrbitsTheVehicleThatCarriesIt)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    startSimulatedSonar();
    std::shared_ptr<gui::DeviceLumora> sonar;
    // Only the device is needed here, as this test does not touch the sonar's view or toolbar.
    ASSERT_TRUE(processUntil([&] {
        sonar = std::dynamic_pointer_cast<gui::DeviceLumora>(window->deviceController()->findDevice(kSonarType, kSonarId));
        return sonar != nullptr;
    }));
    click(toolButtonOf(window.get(), "actionDevices"));
    gui::DeviceManagerWidget* manager = nullptr;
    ASSERT_TRUE(processUntil([&] { return (manager = window->deviceManager()) && manager->isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(addFromTable(manager, gui::DeviceVehicle::kTypeVehicle));
    std::shared_ptr<gui::DeviceVehicle> vehicle;
    ASSERT_TRUE(processUntil([&] {
        for (const gui::DeviceBasePtr& d : window->deviceController()->deviceList().devices())
            if (auto v = std::dynamic_pointer_cast<gui::DeviceVehicle>(d))
                vehicle = v;
        return vehicle != nullptr;
    }));
    // The vehicle carries the sonar: the user picks it as the vehicle's sonar
    // on its panel's Configuration tab.
    gui::DeviceVehicleProps* vehiclePanel = vehicletest::openVehiclePanel(manager, vehicle);
    ASSERT_NE(vehiclePanel, nullptr) << "the vehicle's panel in the device manager";
    auto* tabs = vehiclePanel->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    // The tab is clicked by its index, so its name is checked to catch a change in the tabs'
    // order.
    ASSERT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("tabConfiguration"));
    auto* carried = vehiclePanel->findChild<QComboBox*>(QStringLiteral("comboBox_LumoraSel"));
    ASSERT_NE(carried, nullptr);
    // The entries are matched by the source name that sourceOfEntry takes from their text, not by
    // the whole text, and the same name is expected in the vehicle's settings below.
    const QString sonarName = sonar->labelSuffix(sonar->displayName(false));
    int sonarEntry = -1;
    for (int i = 0; i < carried->count(); ++i)
        if (gui::vehiclepanel::sourceOfEntry(carried->itemText(i)) == sonarName)
            sonarEntry = i;
    // Refuses both -1, when no entry matched, and 0, the list's first entry.
    ASSERT_GE(sonarEntry, 1) << "the sonar is offered as the vehicle's sonar";
    ASSERT_TRUE(apptest::pickFromList(carried, sonarEntry));
    ASSERT_EQ(QString::fromStdString(vehicle->settings().lumoraSource), sonarName);
    vehicle->onSetGPSSource("GPS");
    VQF::GpsDataRecord vehicleFix;
    // About 1.1 km north of the sonar's own fix, so a camera orbiting the one cannot be taken for
    // a camera orbiting the other.
    vehicleFix.latitudeDeg = kFix.latitude() + 0.01;
    vehicleFix.longitudeDeg = kFix.longitude();
    vehicleFix.flags = VQF::GpsDataRecord::LatitudeValid | VQF::GpsDataRecord::LongitudeValid;
    vehicle->onProcessGPSRecord(vehicleFix);

    ASSERT_NO_FATAL_FAILURE(addFromTable(manager, gui::DeviceScene::kTypeId));
    views::DeviceSceneWidget* view = nullptr;
    ASSERT_TRUE(processUntil([&] { return (view = sceneView()) != nullptr; }));
    const std::shared_ptr<gui::DeviceScene> scene = view->scene();
    gui::DeviceSceneProps* panel = nullptr;
    ASSERT_TRUE(processUntil([&] { return (panel = manager->findChild<gui::DeviceSceneProps*>()) && panel->isVisible(); }));
    auto* available = panel->findChild<QListWidget*>(QStringLiteral("listWidget_AvailableDevices"));
    ASSERT_EQ(available->count(), 2);
    // The first row is clicked both times, because a device moved into the scene leaves the list
    // and the other takes its place. Waiting for the scene to hold 1 and then 2 devices keeps the
    // second click from coming too early.
    for (int moved = 0; moved < 2; ++moved) {
        QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(available->item(0)).center());
        click(panel->findChild<QPushButton*>(QStringLiteral("pushButton_AddDevice")));
        ASSERT_TRUE(processUntil([&] { return scene->sceneDevices().size() == std::size_t(moved + 1); }));
    }
    auto* target = panel->findChild<QComboBox*>(QStringLiteral("comboBox_TargetDevice"));
    ASSERT_EQ(target->count(), 3);
    // The order of the two devices in the list is not assumed: Key_Down is pressed once or twice,
    // until the sonar is the target.
    for (int step = 0; step < 2 && scene->settings().targetType != kSonarType; ++step)
        ASSERT_TRUE(apptest::pressKey(target, Qt::Key_Down));
    ASSERT_TRUE(processUntil([&] { return scene->settings().targetType == kSonarType; }));
    auto* follow = dynamic_cast<views::FollowCamera*>(view->renderer()->currentCamera().get());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->target(), sonar);
    // The sonar's own fix, as a GPS delivers it.
    VQF::GpsDataRecord sonarFix;
    sonarFix.latitudeDeg = kFix.latitude();
    sonarFix.longitudeDeg = kFix.longitude();
    sonarFix.flags = VQF::GpsDataRecord::PositionValid;
    sonar->onSetGPSRecord(sonarFix);
    // The camera must know the sonar's own fix before its place is checked; otherwise it could be
    // at the vehicle merely because the fix had not arrived yet.
    ASSERT_TRUE(processUntil([&] { return std::abs(follow->targetLocation().latitude() - kFix.latitude()) < 1e-9; }))
        << "the sonar's own fix reached its camera";

    const auto apartFrom = [&](const app::Vec3& place) {
        return (app::GeoPosition(follow->position()).xyz() - place).length();
    };
    ASSERT_TRUE(processUntil([&] {
        view->glWidget()->update();
        // The failure message gives the distance to both places, which shows which of them the
        // camera went to.
        return std::abs(apartFrom(vehicle->getScenePosition().xyz()) - double(follow->distance())) < 0.05;
    })) << "camera " << apartFrom(vehicle->getScenePosition().xyz()) << " m from the vehicle, "
        << apartFrom(app::GeoPosition(kFix).xyz()) << " m from the sonar's fix";

    // The vehicle moves about 110 m north: the camera goes with it, while the
    // sonar's own fix stays where it was.
    const app::Vec3 before = app::GeoPosition(follow->position()).xyz();
    vehicleFix.latitudeDeg += 0.001;
    vehicle->onProcessGPSRecord(vehicleFix);
    ASSERT_TRUE(processUntil([&] {
        view->glWidget()->update();
        // Both conditions are needed: more than 100 m of the 111 m step shows that the camera
        // really travelled, and the orbit distance shows that it arrived at the vehicle.
        return (app::GeoPosition(follow->position()).xyz() - before).length() > 100.0 &&
               std::abs(apartFrom(vehicle->getScenePosition().xyz()) - double(follow->distance())) < 0.05;
    })) << "camera " << apartFrom(vehicle->getScenePosition().xyz()) << " m from the moved vehicle";
    screenshot("scene-06-sonar-on-vehicle-followed");
}

} // namespace
} // namespace endtoend
