#pragma once
// Runs the screencast's frame timer on the GUI thread and drives its worker,
// which lives on a thread of the handler's own: start, one tick per grabbed
// frame, stop. A start the worker refuses is passed on as startFailed.

#include "application/settings/ScreencastSettings.h"

#include <QObject>
#include <QTimer>

class QThread;
class QWidget;

namespace screencast {

class ScreencastWorker;

class ScreencastHandler : public QObject {
    Q_OBJECT
public:
    ScreencastHandler(QWidget* widget, QObject* parent = nullptr);
    ~ScreencastHandler() override;

    // The timer's interval for a rate: whole milliseconds of 1000 / rate,
    // the rate held to 1-60 frames per second.
    static int intervalFor(int updateRate);
    int timerInterval() const { return m_timer.interval(); }
    bool timerActive() const { return m_timer.isActive(); }

public slots:
    void onStartScreencast(app::ScreencastSettings settings);
    void onStopScreencast();

signals:
    void startScreencastServer(app::ScreencastSettings settings);
    void tickScreencastServer();
    void stopScreencastServer();
    void startFailed(QString reason);

private slots:
    void onScreencastTimer();

private:
    ScreencastWorker* m_worker = nullptr;
    QThread* m_thread = nullptr;
    QTimer m_timer;
};

} // namespace screencast
