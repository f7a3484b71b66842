/*
 * Creates the record and replay tool bar, places it in the window's header and wires it to the
 * window in both directions. Replay requests travel from the window to the controls, while the
 * replay bar and the opening and closing of a replay are reported back. Screenshot, video and
 * print clicks are moved from their direct path onto one through the logger controller. That
 * rerouting has to come before the Logging menu is created, because the menu takes in just the
 * capture actions attached by then.
 */
#include "mainwindow/logging/LoggerControlsInstall.h"

#include "mainwindow/logging/LoggerControls.h"

#include "logger/LoggerController.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/capture/ScreenshotHandler.h"
#include "application/project/ProjectSettings.h"
#include "mainwindow/menus/FileMenu.h"
#include "mainwindow/widget/HeaderWidget.h"
#include "mainwindow/widget/MainWidget.h"

#include <QAction>
#include <QMenu>

namespace {

// The window's capture actions reach its capture handler straight away until
// the logger controls are there; from then on they go through the controls
// and the logger controller.
void routeCaptureThroughLogger(MainWindow& window, LoggerControls& controls, LoggerController& controller)
{
    // The three actions are looked up by object name and may be null; each later use allows for
    // that. Without a handler the function leaves before changing anything, so the actions stay as
    // they were.
    capture::ScreenshotHandler* handler = window.screenshotHandler();
    auto* screenshot = window.findChild<QAction*>(QStringLiteral("actionScreenshot"));
    auto* video = window.findChild<QAction*>(QStringLiteral("actionVideo"));
    auto* print = window.findChild<QAction*>(QStringLiteral("actionPrint"));
    if (!handler)
        return;
    // The direct connections must go before the controls attach the actions, or one click would
    // reach the handler twice: once directly and once through the controller.
    for (QAction* action : {screenshot, video, print})
        if (action)
            QObject::disconnect(action, &QAction::triggered, handler, nullptr);
    controls.attachCaptureActions(screenshot, video, print);
    QObject::connect(&controller, &LoggerController::saveScreenshot, handler,
                     &capture::ScreenshotHandler::onSaveScreenshot);
    QObject::connect(&controller, &LoggerController::printScreenshot, handler,
                     &capture::ScreenshotHandler::onPrintScreenshot);
    QObject::connect(&controller, &LoggerController::startRecordVideo, handler,
                     &capture::ScreenshotHandler::onStartVideoCapture);
    QObject::connect(&controller, &LoggerController::stopRecordVideo, handler,
                     &capture::ScreenshotHandler::onStopVideoCapture);
    // The way back: the handler reports failure and progress to the controller, which the controls
    // listen to for unchecking Video.
    QObject::connect(handler, &capture::ScreenshotHandler::sendVideoRecordingFailed, &controller,
                     &LoggerController::onVideoRecordingFailed);
    QObject::connect(handler, &capture::ScreenshotHandler::sendFramesWrittenPercentage, &controller,
                     &LoggerController::onVideoFramesWrittenPercentage);
}

} // namespace

LoggerControls* installLoggerControls(MainWindow& window, const std::shared_ptr<LoggerController>& controller)
{
    auto* controls = new LoggerControls(controller);
    // Set before any replay can be opened, since each replay bar is given these settings when it
    // is made.
    controls->setDevelopmentSettings(&window.getProjectSettings()->development);
    window.mainWidget()->headerWidget()->addLoggerWidget(controls);
    // Queued, so the file dialog opens from the event loop after the code that emitted the request
    // has returned.
    QObject::connect(&window, &MainWindow::openReplayFiles, controls, &LoggerControls::onOpenReplayFiles,
                     Qt::QueuedConnection);
    QObject::connect(&window, &MainWindow::replayFiles, controls, &LoggerControls::onReplayFiles);
    QObject::connect(&window, &MainWindow::projectLoadStart, controls, &LoggerControls::onProjectLoadStart);
    QObject::connect(controls, &LoggerControls::addReplayControls, window.mainWidget(),
                     &mainwindow::MainWidget::onAddReplayControls);
    QObject::connect(controls, &LoggerControls::replayOpening, &window, &MainWindow::onReplayOpening);
    QObject::connect(controls, &LoggerControls::replayClosed, &window, &MainWindow::onReplayClosed);
    // Without a controller the bar is still installed, but the capture actions keep their direct
    // path and do not appear in the Logging menu.
    if (controller)
        routeCaptureThroughLogger(window, *controls, *controller);
    if (auto* menus = qobject_cast<FileMenu*>(window.fileMenu()))
        menus->onAddMenu(QStringLiteral("Tools"), controls->createLoggingMenu());
    // The Logging menu leads the Tools menu; the screencast action follows it.
    if (QAction* cast = window.screencastAction()) {
        if (auto* tools = window.findChild<QMenu*>(QStringLiteral("menuTools"))) {
            // Adding an action appends it, so taking it out and adding it again moves it behind
            // the Logging menu just added.
            tools->removeAction(cast);
            tools->addAction(cast);
        }
    }
    return controls;
}
