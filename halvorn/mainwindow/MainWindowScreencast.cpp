// The main window's screencast: the switch, the Tools menu's action and the
// frame timer over the central widget. A start the server refuses is told to
// the user and shown as off.
#include "mainwindow/MainWindow.h"

#include "mainwindow/screencast/ScreencastController.h"
#include "mainwindow/screencast/ScreencastControls.h"
#include "mainwindow/screencast/ScreencastHandler.h"
#include "mainwindow/widget/MainWidget.h"
#include "mainwindow/widget/ScreencastIndicator.h"

#include "mainwindow/MainWindowForm.h"

#include "application/settings/AppSettings.h"

#include <QAction>

// Builds the screencast's controller, frame handler and menu action and links them by signals. A
// start or stop from the controller reaches both the handler and the window, which passes it on to
// the indicator on the Settings action. A failed start travels back from the handler to the
// controller, whose failure signal becomes a notification. The two slots at the end need the
// indicator made here, so they may be called only after this method has run.
void MainWindow::buildScreencast()
{
    // Held weakly, so that the controller's getter does not keep the settings alive; once they are
    // gone it returns null.
    std::weak_ptr<app::AppSettings> settings = getAppSettings();
    m_screencastController = std::make_shared<screencast::ScreencastController>(
        [settings]() -> app::ScreencastSettings* {
            // The lock ends with the return, so the pointer handed out is good only while another
            // owner keeps the settings.
            const auto held = settings.lock();
            return held ? &held->screencast : nullptr;
        });
    m_screencastHandler = new screencast::ScreencastHandler(m_mainWidget, this);
    m_screencastControls = new screencast::ScreencastControls(m_screencastController, this);
    screencast::ScreencastController* controller = m_screencastController.get();
    connect(controller, &screencast::ScreencastController::startScreencast, m_screencastHandler,
            &screencast::ScreencastHandler::onStartScreencast);
    connect(controller, &screencast::ScreencastController::stopScreencast, m_screencastHandler,
            &screencast::ScreencastHandler::onStopScreencast);
    connect(m_screencastHandler, &screencast::ScreencastHandler::startFailed, controller,
            &screencast::ScreencastController::onStartFailed);
    // The Settings action's icon shows that the screen is being streamed.
    m_screencastIndicator = new mainwindow::ScreencastIndicator(m_form->actionSettings, {}, this);
    connect(controller, &screencast::ScreencastController::startScreencast, this, &MainWindow::onScreencastStart);
    connect(controller, &screencast::ScreencastController::stopScreencast, this, &MainWindow::onScreencastStop);
    connect(controller, &screencast::ScreencastController::screencastFailed, this, [this](QString reason) {
        emit sendNotification(gui::warning, tr("Screencast failed: %1").arg(reason), -1);
    });
}

// Gives null while there are no controls, so a caller that connects to the action needs
// buildScreencast to have run.
QAction* MainWindow::screencastAction() const
{
    return m_screencastControls ? m_screencastControls->screencastAction() : nullptr;
}

void MainWindow::onScreencastStart() { m_screencastIndicator->onScreencastStart(); }

void MainWindow::onScreencastStop() { m_screencastIndicator->onScreencastStop(); }
