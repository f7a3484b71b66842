#include "mainwindow/screencast/ScreencastController.h"

#include <logger/Log.h>

namespace screencast {

ScreencastController::ScreencastController(SettingsSource settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings))
{
}

void ScreencastController::onScreencast(bool start)
{
    app::ScreencastSettings* settings = m_settings ? m_settings() : nullptr;
    if (!settings)
        return;
    settings->active = start;
    if (start)
        emit startScreencast(*settings);
    else
        emit stopScreencast();
}

void ScreencastController::onStartFailed(QString reason)
{
    app::ScreencastSettings* settings = m_settings ? m_settings() : nullptr;
    if (!settings || !settings->active)
        return;
    SYS_LOG(warning) << "Screencast: " << reason.toStdString();
    settings->active = false;
    emit stopScreencast();
    emit screencastFailed(reason);
}

} // namespace screencast
