// The main window as the project files' save object: a project written to
// its file by the project manager comes back with its settings, devices and
// views in the order the loading signals promise; a tree without a project
// changes nothing; a project that fails half-way leaves the devices and
// settings held before; and a replay's open/close cycle brings the live
// project back from the default project file unless the replay's devices
// are kept.
#include "mainwindow/MainWindow.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectTree.h"
#include "tracking/settings/TargetTrackingSettings.h"
#include "application/project/ProjectSettings.h"
#include "devicesettings/ImageFilteringSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "mainwindow/notifications/NotificationWidget.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "mainwindow/startup/ProjectRecordTypes.h"
#include "framework/base/DeviceFactory.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"
#include "mainwindow/tests/ShownWindowTest.h"

#include <boost/property_tree/ptree.hpp>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using boost::property_tree::ptree;
using Listed = std::vector<std::pair<int, unsigned>>;   // type id, device ID

class ProjectHooks : public guitest::ShownWindowTest {
protected:
    Listed listed() const
    {
        Listed out;
        for (const gui::DeviceBasePtr& device : list().devices())
            out.emplace_back(device->typeId(), device->getDeviceID());
        return out;
    }

    // The signals of a load, in the order they came.
    void recordLoadSignals()
    {
        std::vector<std::string>* log = &events;
        QObject::connect(window.get(), &MainWindow::projectLoadStart, [log] { log->push_back("start"); });
        QObject::connect(window->deviceController().get(), &gui::DeviceController::removingAllDevices,
                         [log] { log->push_back("removing all devices"); });
        QObject::connect(window.get(), &MainWindow::setTargetTrackingSettings,
                         [log](const tracking::TargetTrackingSettings& s) {
                             log->push_back("tracking " + std::to_string(s.trackingType));
                         });
        QObject::connect(window.get(), &MainWindow::projectLoadEnd,
                         [log](bool ok) { log->push_back(ok ? "end ok" : "end failed"); });
    }

    // Consecutive repeats of one signal count once.
    std::vector<std::string> distinctEvents() const
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (out.empty() || out.back() != e)
                out.push_back(e);
        return out;
    }

    std::vector<std::string> events;
};

TEST_F(ProjectHooks, AProjectFileBringsBackItsSettingsDevicesAndViewsInTheOrderOfTheLoadSignals)
{
    const gui::DeviceBasePtr sonar = add(41, 300);
    add(34, 5);
    window->viewController()->onAddDevicePtrView(sonar);
    ASSERT_NE(window->viewController()->findFrameForDevice(sonar), nullptr);
    auto project = window->getProjectSettings();
    project->environment.onSetLatitude(12.5);
    project->record<tracking::settings::TargetTrackingSettings>().target_tracking_type = tracking::settings::TargetTrackingSettings::eAutoTrackingModel;
    project->record<tracking::settings::TargetTrackingSettings>().auto_tracking_settings.parameters.minLength = 0.3;
    window->projects().saveToDefaultProject();
    app::diskwork::finish();
    ASSERT_TRUE(QFile::exists(window->projects().defaultFile()));

    list().OnRemoveAllDevices();
    project->environment.onSetLatitude(-3.0);
    project->record<tracking::settings::TargetTrackingSettings>().target_tracking_type = tracking::settings::TargetTrackingSettings::eClickAndTrack;
    ASSERT_TRUE(listed().empty());

    tracking::TargetTrackingSettings viewSettings;
    QObject::connect(window.get(), &MainWindow::setTargetTrackingSettings,
                     [&viewSettings](const tracking::TargetTrackingSettings& s) { viewSettings = s; });
    recordLoadSignals();
    window->projects().loadProject(window->projects().defaultFile());
    app::diskwork::finish();   // read on the disk worker, applied from its answer

    EXPECT_EQ(distinctEvents(),
              (std::vector<std::string> {"start", "removing all devices", "tracking 4", "end ok"}));
    EXPECT_EQ(listed(), (Listed {{41, 300}, {34, 5}}));
    EXPECT_DOUBLE_EQ(project->environment.latitude, 12.5);
    EXPECT_EQ(project->record<tracking::settings::TargetTrackingSettings>().target_tracking_type,
              tracking::settings::TargetTrackingSettings::eAutoTrackingModel);
    // The views' copy carries the automatic tracker's stored parameters.
    EXPECT_EQ(viewSettings.trackingType, 4);
    EXPECT_DOUBLE_EQ(viewSettings.automaticParameters.value("auto_target_tracking_min_length").toDouble(), 0.3);
    EXPECT_EQ(window->viewController()->targetTrackingSettings().trackingType, 4);
    // The grid shows the sonar's view again, now of the loaded device.
    const gui::DeviceBasePtr loaded = list().devices().front();
    EXPECT_NE(window->viewController()->findFrameForDevice(loaded), nullptr);
    EXPECT_TRUE(window->deviceController()->liveData());
}

// Every key of the project's "application" node comes back: a project saved
// from the window with each of its settings changed, opened again over a new
// project, holds what the file holds, key for key.
TEST_F(ProjectHooks, EveryProjectSettingComesBackFromTheProjectFile)
{
    auto project = window->getProjectSettings();
    app::EnvironmentSettings& environment = project->environment;
    environment.onSetAtmosphericPressure(1001.5);
    environment.onSetDensity(1.031);
    environment.onSetLatitude(-12.25);
    environment.onSetLocalGravity(9.8123);
    environment.onSetSosFixed(1490.0);
    environment.onSetLatitudeSetFromGps(true);
    environment.onSetLatitudeGpsSource("Ship");
    project->coordinates.onSetEllipsoid(app::CEllipsoid::eEllipsoid(3));
    project->coordinates.onSetCoordType(app::coordUtm);
    project->coordinates.onSetLatLongDisplay(app::degreesMinutesSeconds);
    app::AppDisplaySettings& display = project->display;
    QColor blue(Qt::blue);
    display.onSetRegionColour(blue);
    QColor yellow(Qt::yellow);
    display.onSetTextColour(yellow);
    display.annotatePort = "/dev/ttyS1";
    display.annotateBaudRate = 4800;
    bool on = true;
    display.onSetDisableChangeConfirmation(on);
    display.onSetCursorReportingOn(on);
    display.cursorOutputPort = "/dev/ttyUSB2";
    display.cursorOutputBaudRate = 115200;
    display.extractImagesFromLog = true;
    display.extractImagesFolder = "/data/frames";
    display.extractImagesFrameSize = 720;
    project->record<tracking::settings::TargetTrackingSettings>().target_tracking_type =
        tracking::settings::TargetTrackingSettings::eKorrantTracking;
    project->record<devset::ImageFilteringSettings>().type = devset::ImageFilteringSettings::eMedian;
    ChartMarker& style = project->defaultMarker;
    style.setDisplayType(Square);
    style.setDisplaySize(2.5f);
    style.setIconIndex(3);
    style.setShowComment(false);
    style.setShowCoords(true);
    style.setDrawColour(Qt::green);
    style.setTextColour(Qt::cyan);
    style.setCustomIconPath("/data/icons/buoy.png");
    for (int i = 0; i < 2; ++i) {
        auto marker = std::make_shared<ChartMarker>();
        marker->setId(QStringLiteral("M%1").arg(i));
        marker->setPosition(CLatLong(57.5 + i, -2.25 - i, 0.0));
        marker->setComment(QStringLiteral("wreck %1").arg(i));
        marker->setCreationTime(1767225600 + i);
        marker->setDisplayType(Triangle);
        project->addChartMarker(marker);
    }
    window->projects().saveToDefaultProject();
    app::diskwork::finish();
    const ptree saved = app::readProjectFile(window->projects().defaultFile().toStdString()).tree.get_child("project.application");
    for (const char* key : {"version", "environment", "coordinates", "target_tracking_settings", "display_settings",
                            "image_filtering_settings", "id", "lat", "long", "comment", "creation_time", "draw_colour",
                            "text_colour", "icon_index", "custom_icon_path", "display_text", "display_size",
                            "show_comment", "show_coords", "chart_markers_0", "chart_markers_1"})
        EXPECT_EQ(saved.count(key), 1u) << key;
    EXPECT_EQ(saved.count("chart_markers_2"), 0u);
    EXPECT_EQ(saved.get_child("environment").size(), 7u);
    EXPECT_EQ(saved.get_child("coordinates").size(), 3u);
    EXPECT_EQ(saved.get_child("display_settings").size(), 11u);
    EXPECT_EQ(saved.get<std::string>("chart_markers_1.comment"), "wreck 1");

    window->projects().onNewProject(false);
    app::diskwork::finish();
    ASSERT_EQ(environment.latitude, 42.8);
    ASSERT_TRUE(project->chartMarkers().empty());
    window->projects().loadProject(window->projects().defaultFile());
    app::diskwork::finish();
    // What the loaded settings write, passed through XML text as the file was.
    ptree again = app::newProjectTree();
    project->save(again.get_child("project"));
    std::stringstream text;
    app::writeProjectXml(again, text);
    const ptree reread = app::readProjectXml(text).get_child("project.application");
    EXPECT_TRUE(reread == saved) << text.str();
}

TEST_F(ProjectHooks, ATreeWithoutAProjectChangesNothingAndSignalsNothing)
{
    add(41, 300);
    window->getProjectSettings()->environment.onSetLatitude(12.5);
    recordLoadSignals();
    ptree tree;
    tree.put("other.value", 1);
    EXPECT_FALSE(window->loadSettings(tree));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(listed(), (Listed {{41, 300}}));
    EXPECT_DOUBLE_EQ(window->getProjectSettings()->environment.latitude, 12.5);
}

// A project whose device list cannot be read (its "devices" node is gone, as
// in a damaged file) stops half-way: the window keeps what it held before,
// not the first part of the new project.
TEST_F(ProjectHooks, AProjectThatFailsHalfWayLeavesTheEarlierDevicesAndSettings)
{
    add(41, 300);
    add(34, 5);
    window->getProjectSettings()->environment.onSetLatitude(12.5);

    ptree broken = app::newProjectTree();
    window->getProjectSettings()->environment.onSetLatitude(33.0);
    ASSERT_TRUE(window->saveSettings(broken));
    window->getProjectSettings()->environment.onSetLatitude(12.5);
    broken.get_child("project").erase("devices");

    recordLoadSignals();
    EXPECT_FALSE(window->loadSettings(broken));
    EXPECT_EQ(distinctEvents().front(), "start");
    EXPECT_EQ(events.back(), "end failed");
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("tracking", 0) == 0; }),
              0)
        << "no settings for the views";
    EXPECT_EQ(listed(), (Listed {{41, 300}, {34, 5}}));
    EXPECT_DOUBLE_EQ(window->getProjectSettings()->environment.latitude, 12.5)
        << "the settings read before the failure are undone too";
    EXPECT_TRUE(window->deviceController()->liveData());
}

// A project whose saved layout cannot be read opens with the default layout,
// and the window's notification line says that the saved one failed.
TEST_F(ProjectHooks, ALayoutThatFailsToLoadSaysSoInTheNotificationLine)
{
    add(34, 5);
    ptree project = app::newProjectTree();
    ASSERT_TRUE(window->saveSettings(project));
    ptree& gui = project.get_child("project.gui");
    gui.erase("grid");
    ASSERT_TRUE(gui.count("cell") > 0) << "a layout with cells but without its grid";

    ASSERT_TRUE(window->loadSettings(project));
    auto* line = window->findChild<NotificationWidget*>();
    ASSERT_NE(line, nullptr);
    QStringList shown;
    for (const QLabel* label : line->findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains("Saved layout failed to load.")) << shown.join('|').toStdString();
    EXPECT_FALSE(window->viewController()->frames().empty()) << "the default layout";
}

// A GPS view floating over the sonar view comes back with the project's
// layout; "Remove View" on the restored overlay's own context menu, opened
// as a right click opens it, takes the GPS view away and leaves the sonar's.
TEST_F(ProjectHooks, RemoveViewOnAnOverlayTheLayoutBroughtBackRemovesIt)
{
    // Listed devices open their views: the GPS over the sonar's.
    add(41, 300);
    add(34, 5);
    views::ViewController* grid = window->viewController();
    ptree project = app::newProjectTree();
    ASSERT_TRUE(window->saveSettings(project));
    ASSERT_TRUE(window->loadSettings(project));
    // The project's devices are made anew.
    gui::DeviceBasePtr sonar, gps;
    for (const gui::DeviceBasePtr& device : list().devices())
        (device->typeId() == 41 ? sonar : gps) = device;
    ASSERT_TRUE(sonar && gps);

    views::ViewFrame* sonarFrame = grid->findFrameForDevice(sonar);
    ASSERT_NE(sonarFrame, nullptr);
    views::ViewFrame* gpsFrame = nullptr;
    for (const views::ViewFrame::Overlay& overlay : sonarFrame->overlays())
        if (overlay.frame->viewWidget() && overlay.frame->viewWidget()->getDevice() == gps)
            gpsFrame = overlay.frame;
    ASSERT_NE(gpsFrame, nullptr) << "the layout brings the GPS back as an overlay of the sonar's frame";
    ASSERT_NE(grid->findDeviceView(gps), nullptr);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    gpsFrame->show();
    const QPoint at = gpsFrame->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, gpsFrame->mapToGlobal(at));
    QApplication::sendEvent(gpsFrame, &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the overlay's context menu";
    QAction* remove = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "Remove View")
            remove = action;
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    menu->close();

    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->findDeviceView(gps) == nullptr; }, 5000));
    QPointer<views::ViewFrame> sonarStill = grid->findFrameForDevice(sonar);
    ASSERT_NE(sonarStill, nullptr);
    for (const views::ViewFrame::Overlay& overlay : sonarStill->overlays())
        EXPECT_FALSE(overlay.frame->viewWidget() && overlay.frame->viewWidget()->getDevice() == gps);
    EXPECT_EQ(listed(), (Listed {{41, 300}, {34, 5}})) << "only the view goes, the device stays listed";
}

// The recorded configuration of a replay replaces the live devices; closing
// the replay reloads the live project from the default project file.
TEST_F(ProjectHooks, AReplayCycleRestoresTheLiveProjectUnlessItsDevicesAreKept)
{
    // The configuration a recording carries: one GPS.
    add(34, 9);
    ptree recordedTree = app::newProjectTree();
    ASSERT_TRUE(window->saveSettings(recordedTree));
    const ptree recorded = recordedTree.get_child("project");
    list().OnRemoveAllDevices();

    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "devices kept for playback" : "devices not kept");
        list().OnRemoveAllDevices();
        add(41, 300);
        window->getProjectSettings()->development.keepDevicesForPlayback = keep;
        QFile::remove(window->projects().defaultFile());

        window->onReplayOpening();
        app::diskwork::finish();
        EXPECT_TRUE(QFile::exists(window->projects().defaultFile())) << "the live project is kept aside";
        EXPECT_FALSE(window->deviceController()->liveData());
        window->deviceController()->OnClearDevices();
        window->onReplayConfiguration(recorded);
        EXPECT_EQ(listed(), (Listed {{34, 9}}));
        EXPECT_FALSE(window->deviceController()->liveData()) << "applying a recording changes no live data";

        window->onReplayClosed();
        app::diskwork::finish();
        EXPECT_TRUE(window->deviceController()->liveData());
        EXPECT_EQ(listed(), keep ? (Listed {{34, 9}}) : (Listed {{41, 300}}));
    }
}

// The end of a replay goes back to the default project file that kept the
// live state; when that file has gone, the window is on the default project
// all the same, not on the named project that was current before.
TEST_F(ProjectHooks, AReplaysEndWithoutTheDefaultFileLeavesTheWindowOnTheDefaultProject)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString named = folder.filePath("survey.nrp");
    add(41, 300);
    window->projects().saveToDefaultProject();
    app::diskwork::finish();
    ASSERT_TRUE(QFile::copy(window->projects().defaultFile(), named));
    window->projects().loadProject(named);
    app::diskwork::finish();
    ASSERT_EQ(window->projects().currentFile(), named);

    window->onReplayOpening();
    app::diskwork::finish();
    QFile::remove(window->projects().defaultFile());
    window->onReplayClosed();
    app::diskwork::finish();
    EXPECT_EQ(window->projects().currentFile(), window->projects().defaultFile());
    EXPECT_TRUE(window->projects().isDefaultProject());
}

// A replay named on the command line closes into the current project, and
// the command line's files are forgotten, so the next replay's close goes
// back to the default project file.
TEST_F(ProjectHooks, AReplayFromTheCommandLineClosesIntoTheCurrentProjectOnce)
{
    add(41, 300);
    window->projects().saveToDefaultProject();
    app::runmodes_detail::setFilesToOpen({QStringLiteral("/data/logs/dive.vqf")});
    ASSERT_TRUE(app::hasFilesToOpen());
    list().OnRemoveAllDevices();
    add(34, 9);   // the replay's devices

    window->onReplayOpening();
    EXPECT_EQ(listed(), (Listed {{34, 9}})) << "a command-line replay keeps no live project aside";
    window->onReplayClosed();
    app::diskwork::finish();
    EXPECT_FALSE(app::hasFilesToOpen());
    EXPECT_EQ(listed(), (Listed {{41, 300}})) << "the current project is the default one here";
}

} // namespace
