#pragma once
// The screencast's on/off switch: marks the application's screencast settings
// active and broadcasts the start (with a copy of the settings) or the stop.
// A start the server refuses comes back through onStartFailed, which turns
// the switch off again, so a failed start is never shown as on. GUI thread.

#include "application/settings/ScreencastSettings.h"

#include <QObject>

#include <functional>

namespace screencast {

class ScreencastController : public QObject {
    Q_OBJECT
public:
    using SettingsSource = std::function<app::ScreencastSettings*()>;
    explicit ScreencastController(SettingsSource settings, QObject* parent = nullptr);

public slots:
    void onScreencast(bool start);
    void onStartFailed(QString reason);

signals:
    void startScreencast(app::ScreencastSettings settings);
    void stopScreencast();
    // After a refused start: the action and the page show "off" again.
    void screencastFailed(QString reason);

private:
    SettingsSource m_settings;
};

} // namespace screencast
