#include "mainwindow/ProgramWiring.h"

#include "mainwindow/LoggerControllerInterface.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/logging/LoggerControlsInstall.h"
#include "logger/RecordingControl.h"

#include "console/devices/InstallDevices.h"
#include "devices/controller/FrameworkFamilies.h"
#include "devices/lumora/tracking/LumoraTrackers.h"
#include "devicesettings/lumora/panel/LumoraPanelRegistration.h"
#include "devicesettings/lumora/toolbar/LumoraToolBarRegistration.h"
#include "tracking/view/ViewTrackers.h"

namespace program {

void installDeviceFamilies()
{
    console::installDeviceFamilies();
    gui::registerFrameworkFamilies();
    // After the families: a family's registration replaces the panel maker of its types.
    gui::registerLumoraPanel();
    gui::registerLumoraToolBar();
    gui::lumora::setDefaultTargetTrackingFactory(&gui::lumora::makeLumoraTracker);
    tracking::setDefaultTrackerFactory(&tracking::makeViewTracker);
}

void installWindowServices(MainWindow& window)
{
    installLoggerControls(window, gui::installRecordingControl(window));
    gui::setLumoraRecorderSource([&window]() -> QObject* { return window.loggerController().get(); });
}

void removeWindowServices() { gui::setLumoraRecorderSource({}); }

} // namespace program
