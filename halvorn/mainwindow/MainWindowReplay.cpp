// The main window around a replay: the live project is kept aside while a
// replay runs, the back end pauses its live data, the configuration recorded
// with a log brings its devices and views, and closing the replay brings the
// live project back.
#include "mainwindow/MainWindow.h"

#include "application/cmdline/RunModes.h"
#include "application/project/AppProjects.h"
#include "framework/controller/DeviceController.h"
#include "gui/Client.h"
#include "gui/RunState.h"
#include "mainwindow/widget/MainWidget.h"

#include <logger/Log.h>

#include <QApplication>

void MainWindow::onReplayOpening()
{
    if (!app::hasFilesToOpen() && m_deviceController->liveData())
        projects().saveToDefaultProject();
    m_deviceController->OnEnableLiveData(false);
}

void MainWindow::onReplayClosed()
{
    m_deviceController->OnEnableLiveData(true);
    if (getProjectSettings()->development.keepDevicesForPlayback)
        return;
    if (!app::hasFilesToOpen()) {
        // The live state kept aside; without its file the window is on the default project again.
        projects().loadDefaultProject();
    } else {
        app::takeFilesToOpen();
        projects().loadProjectFile();
    }
}

void MainWindow::onReplayStateChanged(bool isReplayMode)
{
    if (m_client)
        m_client->setRunMode(isReplayMode ? gui::runstate::PauseLive : gui::runstate::ResumeLive);
}

void MainWindow::onReplayConfiguration(const boost::property_tree::ptree& ptree)
{
    m_mainWidget->onCloseOverlay();
    m_mainWidget->disconnectDeviceController();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    setApplyingReplayConfiguration(true);
    try {
        applyProjectNode(ptree);
    } catch (const std::exception& error) {
        SYS_LOG(warning) << "The recorded configuration was not applied whole: " << error.what();
    }
    setApplyingReplayConfiguration(false);
    QApplication::restoreOverrideCursor();
}
