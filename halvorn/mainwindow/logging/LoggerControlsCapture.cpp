// The screenshot, print and video actions on the record and replay tool bar:
// their clicks go through the logger controller, which hands them to the
// window's capture handler; a failed video recording unchecks Video.
#include "mainwindow/logging/LoggerControls.h"

#include "logger/LoggerController.h"

#include <QAction>
#include <QToolBar>

void LoggerControls::attachCaptureActions(QAction* screenshot, QAction* video, QAction* print)
{
    m_actionScreenshot = screenshot;
    m_actionVideo = video;
    m_actionPrint = print;
    if (m_toolBar) {
        for (QAction* action : {screenshot, video})
            if (action)
                m_toolBar->insertAction(m_actionOpen, action);
    }
    LoggerController* c = m_loggerControllerPtr.get();
    if (!c)
        return;
    if (screenshot)
        connect(screenshot, &QAction::triggered, c, &LoggerController::onTakeScreenshot);
    if (print)
        connect(print, &QAction::triggered, c, &LoggerController::onPrintScreenshot);
    if (video) {
        connect(video, &QAction::triggered, c, &LoggerController::onRecordVideo);
        // Setting the state from code emits no triggered, so nothing goes back to the controller.
        connect(c, &LoggerController::videoRecordFailed, video, [video] { video->setChecked(false); });
    }
}
