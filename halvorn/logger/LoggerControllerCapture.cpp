// The logger controller's screenshot and video hooks: the logger controls'
// actions arrive here and go on to the window's capture handler, whose
// failures and progress come back.
#include "logger/LoggerController.h"

#include "application/project/Notification.h"
#include "application/settings/AppSettings.h"

void LoggerController::onTakeScreenshot() { emit saveScreenshot(); }

void LoggerController::onPrintScreenshot() { emit printScreenshot(); }

void LoggerController::onRecordVideo(bool start)
{
    if (auto current = settings())
        current->dataFolders.video.replayOpen = start && m_replayActive;
    if (start)
        emit startRecordVideo();
    else
        emit stopRecordVideo();
}

void LoggerController::onVideoRecordingFailed()
{
    emit videoRecordFailed();
    gui::postNotification(gui::error, tr("Video recording failed."), -1);
}

void LoggerController::onVideoFramesWrittenPercentage(uint percentage)
{
    m_videoFramesWrittenPercentage = static_cast<int>(percentage);
}
