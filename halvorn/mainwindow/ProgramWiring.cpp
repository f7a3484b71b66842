/*
 * Joins the program's parts by registering factories, callbacks and signal links around one
 * window. installDeviceFamilies comes first and fills the registries; installWindowServices then
 * needs a built window and hands out callbacks that refer to it. removeWindowServices clears those
 * callbacks while the window still exists.
 */
#include "mainwindow/ProgramWiring.h"

#include "mainwindow/ChartServices.h"
#include "mainwindow/LoggerControllerInterface.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PasswordPrompt.h"
#include "mainwindow/logging/LoggerControlsInstall.h"
#include "logger/DiverRecording.h"
#include "logger/LoggerController.h"
#include "logger/RecordingControl.h"
#include "logger/replay/ReplayedHeadingsLink.h"

#include "console/devices/InstallDevices.h"
#include "devices/bathy/panel/DeviceBathyProps.h"
#include "devices/bathy/views/DeviceBathyToolbar.h"
#include "devices/bathy/views/DeviceBathyWidget.h"
#include "devices/compass/panel/DeviceCompassProps.h"
#include "devices/compass/views/DeviceCompassWidget.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/tracking/LumoraTrackers.h"
#include "framework/controller/DeviceController.h"
#include "devices/lumora/panel/LumoraPanelRegistration.h"
#include "devices/lumora/views/toolbar/LumoraToolBarRegistration.h"
#include "devices/positioning/views/PositioningFamily.h"
#include "tracking/view/ViewTrackers.h"

#include <memory>

namespace program {

namespace {

// The charts' services of the one window the program runs.
std::unique_ptr<mainwindow::ChartServices> g_chartServices;

} // namespace

void installDeviceFamilies()
{
    console::installDeviceFamilies();
    gui::registerFrameworkFamilies();
    // After the families: a family's registration replaces the panel maker of its types.
    gui::registerLumoraPanel();
    bathy::registerBathyPanel();
    bathy::registerDeviceBathyToolbar();
    bathy::registerDeviceBathyWidget();
    compass::registerDeviceCompassWidget();
    gui::registerDeviceCompassPanel();
    gui::registerLumoraToolBar();
    gui::lumora::setDefaultTargetTrackingFactory(&gui::lumora::makeLumoraTracker);
    tracking::setDefaultTrackerFactory(&tracking::makeViewTracker);
}

void installWindowServices(MainWindow& window)
{
    // Comes first because the steps below use the recorder, which is dereferenced and so must not
    // be null.
    const std::shared_ptr<LoggerController> recorder = gui::installRecordingControl(window);
    installLoggerControls(window, recorder);
    gui::connectReplayedHeadings(*recorder);
    gui::connectDiverRecording(recorder);
    // Asks the window at each call instead of keeping the controller. The window is captured by
    // reference, so removeWindowServices has to clear this before the window goes.
    gui::setLumoraRecorderSource([&window]() -> QObject* { return window.loggerController().get(); });
    // The replay's frame reaches every imaging sonar; an untethered sonar back in the water records.
    QObject::connect(recorder.get(), &LoggerController::replayCurrentFrameIndex, &window, [&window](int frame) {
        // The list is walked anew for each frame, so devices added later are reached too. The cast
        // gives null for other devices and for empty entries, which are skipped.
        if (const std::shared_ptr<gui::DeviceController> controller = window.deviceController())
            for (const gui::DeviceBasePtr& device : controller->deviceList().devices())
                if (auto* sonar = dynamic_cast<gui::DeviceLumora*>(device.get()))
                    sonar->onSetReplayFrame(frame);
    });
    // Held weakly, so that the starter does not keep the recorder alive; once it is gone a call
    // does nothing.
    gui::DeviceLumora::setRecordingStarter([weak = std::weak_ptr<LoggerController>(recorder)] {
        if (const std::shared_ptr<LoggerController> logger = weak.lock())
            logger->onRecord(true);
    });
    gui::setPositioningReplaySource([&window]() -> QObject* { return window.loggerController().get(); });
    g_chartServices = std::make_unique<mainwindow::ChartServices>(window);
    mainwindow::installPasswordPrompt(window);
}

// The replay frame's connection is not undone here, since Qt ends it with the window or the
// recorder.
void removeWindowServices()
{
    mainwindow::removePasswordPrompt();
    // Destroyed here, because a global left to the end of the process would outlive the window it
    // was built on.
    g_chartServices.reset();
    gui::setLumoraRecorderSource({});
    gui::DeviceLumora::setRecordingStarter({});
    gui::disconnectDiverRecording();
    gui::setPositioningReplaySource({});
}

} // namespace program
