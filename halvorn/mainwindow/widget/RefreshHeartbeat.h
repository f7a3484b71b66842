#pragma once
// The heartbeat of the OpenGL views: a tick every 8 ms telling how many
// milliseconds really passed since the previous one. The main window relays
// it as its refreshTimeout signal; each view repaints when it has something
// new to show.

#include <QObject>
#include <QTimer>

#include <functional>

namespace mainwindow {

class RefreshHeartbeat : public QObject {
    Q_OBJECT
public:
    // A monotonic clock in milliseconds; a test hands in its own.
    using Clock = std::function<qint64()>;
    static constexpr int intervalMsecs = 8;

    explicit RefreshHeartbeat(Clock clock = {}, QObject* parent = nullptr);

    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }

signals:
    void refreshTimeout(qlonglong msecsElapsed);

public slots:
    void onRefreshTimerTimeout();

private:
    QTimer m_timer;
    Clock m_clock;
    qint64 m_last = 0;
};

} // namespace mainwindow
