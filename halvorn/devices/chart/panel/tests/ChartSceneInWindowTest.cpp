// The chart as the 3-D scene's seafloor, from the user's side in the
// program's own window: a chart and a "3D Scene" added from the add-device
// table, the water switched off, the default depth typed in and the chart
// moved into the scene with "->" on the scene's panel. The scene's view then
// shows the tiles of the stand-in static-map server (tools/webmapsim, on
// 127.0.0.1 inside the test's private network namespace) on its floor, each
// pixel the colour of the tile under it. Every step by real clicks and keys;
// screenshots are kept.
#include "mainwindow/ChartServices.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/startup/FrameworkFamilies.h"

#include "application/cmdline/CommandLine.h"
#include "application/cmdline/DeveloperGate.h"
#include "application/cmdline/RunModes.h"
#include "application/settings/GoogleMapsAppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/testsupport/TypeInto.h"
#include "charts/geodesy/MapTiles.h"
#include "framework/base/DeviceFactory.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/views/renderers/DeviceChartSceneRenderer.h"
#include "devices/chart/webmap/WebMapSettings.h"
#include "devices/chart/webmap/testsupport/StandInTiles.h"
#include "framework/controller/DeviceController.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"
#include "devices/scene/model/DeviceScene.h"
#include "devices/scene/panel/DeviceSceneProps.h"
#include "devices/scene/render/DeviceSceneRenderer.h"
#include "devices/scene/render/FreeCamera.h"
#include "devices/scene/views/DeviceSceneWidget.h"
#include "opengl/widget/GLWidget.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace {

// Adds a chart and a scene through the program's window, then proves pixel by pixel that the
// scene's floor carries the chart's tiles. The fixture starts the tile server, stores its endpoint
// and only then builds the window; its helpers add devices and turn a view pixel into a ground
// position. The test reduces the view to a flat floor one metre under the camera, moves the chart
// in and compares sampled pixels with the colour expected at each position. Devices, panels and
// tiles appear some time after they are asked for, so those steps poll with a time limit.
const app::DeveloperGateConfig kGate{"lab.example", {"p1", "p2", "p3", "p4", "p5", "p6", "p7"}, {"devbox", "bench"}};
const app::HostIdentity kDeveloperHost{true, "elsewhere.example", true, "devbox-07"};
constexpr double kEarthRadius = 6378137.0;

class ChartSceneInWindow : public guitest::GuiWaitCheckedTest {
protected:
    // The endpoint must be stored before the window is built, as the window reads the settings
    // when it starts. An assertion that fails here skips the test body but not TearDown, which may
    // then find no window.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A fatal assertion inside a called function returns from that function only; the wrapper
        // is what makes SetUp stop as well when the server does not start.
        ASSERT_NO_FATAL_FAILURE(server.start(QStringLiteral(HALVORN_WEBMAP_TILES)));
        QSettings().setValue("googleMaps/static_map_endpoint", server.endpoint());
        gui::registerFrameworkFamilies();
        window = std::make_unique<MainWindow>(nullptr);
        services = std::make_unique<mainwindow::ChartServices>(*window);
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The window has read the stored web-map settings; the user's key.
        app::GoogleMapsAppSettings& maps = gui::webMapAppSettings();
        // A fresh temporary folder, so no tile kept by an earlier run can stand in for one from
        // the server.
        maps.cacheFolder = dir.path() + "/Google";
        maps.cacheEnabled = true;
        maps.cacheSize = app::GoogleMapsAppSettings::defaultCacheSize;
        maps.setApiKey("good");
        // The scene is offered in developer mode.
        app::parseCommandLine({"Halvorn", "-d"}, kDeveloperHost, kGate);
    }
    // Undoes SetUp roughly in reverse: devices go while their controller still exists, the
    // services before the window they were built on, and the device families once no window is
    // left to use them.
    void TearDown() override
    {
        if (window)
            window->deviceController()->deviceList().OnRemoveAllDevices();
        services.reset();
        window.reset();
        gui::clearDeviceFamilies();
        server.stop();
        // Developer mode is program-wide, not part of the fixture, so the command line is parsed
        // again without "-d" for the tests that follow.
        app::parseCommandLine({"Halvorn"}, app::HostIdentity{}, kGate);
    }

    void keep(QWidget* widget, const char* name)
    {
        QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
        EXPECT_TRUE(widget->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/") + name));
    }
    // Gives null until a visible view has its scene, so callers can poll it; hidden views and
    // views without a scene are passed over.
    views::DeviceSceneWidget* sceneView() const
    {
        for (auto* view : window->findChildren<views::DeviceSceneWidget*>())
            if (view->isVisible() && view->scene())
                return view;
        return nullptr;
    }
    // The device manager's add table: the device of that type double-clicked.
    void addFromTable(int typeId)
    {
        // The manager may not exist or may be hidden, so the action is triggered only in those
        // cases and the pointer is fetched again afterwards. Triggering it for a visible manager
        // is avoided.
        gui::DeviceManagerWidget* manager = window->deviceManager();
        if (!manager || !manager->isVisible())
            window->form().actionDevices->trigger();
        manager = window->deviceManager();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager->isVisible(); }, 10000));
        auto* table = manager->findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
        ASSERT_NE(table, nullptr);
        // A device's panel may be in front: back to the add table.
        if (!table->isVisible()) {
            auto* toAdd = manager->findChild<QToolButton*>(QStringLiteral("toolButton_AddDevice"));
            ASSERT_TRUE(toAdd && toAdd->isVisible());
            QTest::mouseClick(toAdd, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return table->isVisible(); }, 10000));
        }
        // Set from inside the polled condition, which looks through the table's items anew on each
        // try until one of this type has a visible button.
        gui::DeviceTableItem* found = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (gui::DeviceTableItem* item : table->items())
                    if (item->deviceType().id() == typeId && item->button()->isVisible())
                        found = item;
                return found != nullptr;
            },
            10000))
            << "type " << typeId << " is offered";
        QTest::mouseDClick(found->button(), Qt::LeftButton);
        // Meant for the first device of a type: if the lookup already found one before the double
        // click, this wait would end at once and prove nothing about the click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->deviceController()->deviceList().findDevice(typeId, 1) != nullptr; },
                                    10000));
    }
    // The floor point a window pixel of the free camera looks at, for a floor
    // `depth` metres below the camera; false above the horizon.
    bool floorPointOf(const opengl::FreeCamera& camera, QPoint pixel, QSize size, double depth, double& lat,
                      double& lon) const
    {
        // Half the height of the picture at distance one. The field of view is taken as the
        // vertical angle, so the width gets the aspect ratio as an extra factor below.
        const double t = std::tan(opengl::FreeCamera::kFieldOfView / 2.0 * M_PI / 180.0);
        const double aspect = double(size.width()) / size.height();
        // Both values are slopes of the ray through the pixel's centre, hence the added 0.5. In a
        // view 600 pixels high, y = 589 gives 2 * 589.5 / 600 - 1 = 0.965 of the half height, so
        // the ray falls 0.965 * t metres for each metre ahead.
        const double right = (2.0 * (pixel.x() + 0.5) / size.width() - 1.0) * t * aspect;
        const double down = (2.0 * (pixel.y() + 0.5) / size.height() - 1.0) * t;
        // At or above the horizon the ray never meets the floor, and the division below would give
        // an infinite or backward distance. The position arguments are then left untouched.
        if (down <= 0.0)
            return false;
        const double ahead = depth / down;   // heading 0, level: ahead is north
        const app::CLatLong at = camera.position();
        // Metres north become degrees on a sphere; one metre is about 0.000009 degrees.
        lat = at.latitude() + ahead / kEarthRadius * 180.0 / M_PI;
        // The sideways distance is the slope times the distance ahead. Circles of latitude shrink
        // with the cosine, so at 57.15 degrees, where it is about 0.54, a metre east covers about
        // 1.84 times the degrees of a metre north.
        lon = at.longitude() + ahead * right / (kEarthRadius * std::cos(at.latitude() * M_PI / 180.0)) * 180.0 / M_PI;
        return true;
    }

    // Declared first, so it is set up before the other members and destroyed after them.
    apptest::SettingsSandbox sandbox;
    QTemporaryDir dir;
    webmaptest::StandInTileServer server;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<mainwindow::ChartServices> services;
};

TEST_F(ChartSceneInWindow, TheChartMovedIntoTheSceneByItsPanelIsTheFloorTheSceneShows)
{
    ASSERT_TRUE(app::getDeveloperMode());
    ASSERT_NO_FATAL_FAILURE(addFromTable(gui::TypeChart));
    const auto chart =
        std::dynamic_pointer_cast<gui::DeviceChart>(window->deviceController()->deviceList().findDevice(gui::TypeChart, 1));
    ASSERT_TRUE(chart);
    ASSERT_NO_FATAL_FAILURE(addFromTable(gui::DeviceScene::kTypeId));
    views::DeviceSceneWidget* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = sceneView()) != nullptr; }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->glWidget()));
    const std::shared_ptr<gui::DeviceScene> scene = view->scene();
    opengl::DeviceSceneRenderer* renderer = view->renderer();
    ASSERT_EQ(renderer->currentCamera(), renderer->freeCamera()) << "no target: the free camera";
    // Taken before any setting changes, for the comparison at the end of the test.
    const QImage sandFloor = view->glWidget()->grabFramebuffer();

    gui::DeviceSceneProps* panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (panel = window->findChild<gui::DeviceSceneProps*>()) && panel->isVisible(); }, 10000));
    keep(window.get(), "chart-scene-01-panel.png");

    // Display: no water between the camera and the floor.
    auto* water = panel->findChild<QCheckBox*>(QStringLiteral("checkBox_showWaterGrid"));
    ASSERT_TRUE(water && water->isVisible());
    ASSERT_TRUE(water->isChecked());
    // A check box reacts only over its box and label, so the click goes near the left edge, not to
    // the centre of a possibly wider widget.
    QTest::mouseClick(water, Qt::LeftButton, {}, QPoint(6, water->height() / 2));
    ASSERT_FALSE(scene->settings().showWater);

    // Terrain: the floor one metre down, at the default depth everywhere.
    auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    auto* terrain = panel->findChild<QWidget*>(QStringLiteral("tabTerrain"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(terrain)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return terrain->isVisible(); }, 10000));
    auto* depth = panel->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_SeafloorDepth"));
    ASSERT_TRUE(apptest::focusForKeys(depth));
    // Selecting all first makes the typed digit replace the old depth instead of joining it;
    // Return commits the value.
    QTest::keyClick(depth, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(depth, QStringLiteral("1"));
    QTest::keyClick(depth, Qt::Key_Return);
    // The sampling below passes the same 1.0 to floorPointOf; change both together.
    ASSERT_EQ(scene->settings().seafloorDepth, 1.0);
    auto* updates = panel->findChild<QComboBox*>(QStringLiteral("comboBox_SeafloorUpdates"));
    ASSERT_EQ(updates->currentIndex(), 1);
    // One step up from index 1 selects the first entry. The floor then stays flat, which the plane
    // geometry of floorPointOf depends on.
    ASSERT_TRUE(apptest::pressKey(updates, Qt::Key_Up));
    ASSERT_EQ(scene->settings().terrainMorph, devset::DeviceSceneSettings::eDefaultDepth);

    // Display: the chart moved into the scene with "->".
    auto* display = panel->findChild<QWidget*>(QStringLiteral("tabDisplay"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(display)).center());
    auto* available = panel->findChild<QListWidget*>(QStringLiteral("listWidget_AvailableDevices"));
    auto* inScene = panel->findChild<QListWidget*>(QStringLiteral("listWidget_SceneDevices"));
    // With a single entry, row 0 can only be the chart; the scene does not list itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return available->isVisible() && available->count() == 1; }, 10000));
    // Item rectangles are in viewport coordinates, so the click is sent to the viewport and not to
    // the list widget.
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(available->item(0)).center());
    auto* add = panel->findChild<QPushButton*>(QStringLiteral("pushButton_AddDevice"));
    ASSERT_TRUE(add && add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene->sceneDevices().size() == 1u && inScene->count() == 1; }, 10000));
    EXPECT_EQ(scene->sceneDevices().front(), chart);

    // The floor under the camera: every sampled pixel the colour of its tile.
    const QSize size = view->glWidget()->size();
    // Four rows of seven points near the bottom edge, 28 in all, well below the horizon. In a view
    // of 1200 by 600 the columns run from x = 300 to 900 in steps of 100, and the rows are y =
    // 589, 579, 569 and 559.
    std::vector<QPoint> samples;
    for (int row = 1; row <= 4; ++row)
        for (int column = -3; column <= 3; ++column)
            samples.emplace_back(size.width() / 2 + column * size.width() / 12, size.height() - 1 - row * size.height() / 60);
    QImage frame;
    int matching = 0;
    // Tiles arrive one after another, so each try grabs a new frame and counts from zero until all
    // the samples match. Frame and count live outside the lambda to keep the last try for the
    // picture and the message.
    const bool shown = QTest::qWaitFor(
        [&] {
            frame = view->glWidget()->grabFramebuffer();
            matching = 0;
            for (const QPoint& at : samples) {
                double lat = 0.0, lon = 0.0;
                if (floorPointOf(*renderer->freeCamera(), at, size, 1.0, lat, lon) &&
                    webmaptest::isStandInTileUnder(frame.pixelColor(at), lat, lon))
                    ++matching;
            }
            return matching == int(samples.size());
        },
        30000);
    // Saved before the assertion, so a failed run leaves its last frame behind too.
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    frame.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/chart-scene-02-floor-framebuffer.png"));
    ASSERT_TRUE(shown) << matching << " of " << samples.size() << " sampled pixels show their tile; bottom middle "
                       << frame.pixelColor(samples.front()).name().toStdString();
    // The colours alone do not tell who drew them; this shows that the chart's renderer is the
    // only one in the seafloor layer. The size is asserted before front() is used.
    ASSERT_EQ(renderer->layer(opengl::DeviceSceneRenderer::eSeafloor).size(), 1u);
    auto* seafloor =
        dynamic_cast<views::DeviceChartSceneRenderer*>(renderer->layer(opengl::DeviceSceneRenderer::eSeafloor).front().get());
    ASSERT_NE(seafloor, nullptr);
    EXPECT_EQ(seafloor->activeCells().size(), 49u);
    // The built-in sand floor was there before.
    EXPECT_FALSE(webmaptest::isStandInTileUnder(sandFloor.pixelColor(samples.front()), 57.15, -2.08));
    keep(window.get(), "chart-scene-02-floor.png");
}

} // namespace
