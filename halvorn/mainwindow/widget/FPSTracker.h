#pragma once
// How often the GUI event loop comes round, shown in a small QML gauge while
// the program runs in display-FPS mode. The tracker keeps no timer of its own:
// it is ticked by the main window's refresh heartbeat, which comes round
// exactly as often as the loop allows (at most every 8 ms). An idle window
// therefore costs nothing beyond the heartbeat, and the gauge is written only
// when what it shows changes.

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

class QQuickItem;

namespace mainwindow {

class FPSTracker : public QObject {
    Q_OBJECT
public:
    // A monotonic clock in nanoseconds; a test hands in its own.
    using Clock = std::function<qint64()>;

    static constexpr int maximumIntervals = 120;
    static constexpr double shortestInterval = 1.0 / 120.0;

    // gauge: the root item of the frame-rate gauge (its "fps" property is
    // written); may be null. The clock starts now.
    explicit FPSTracker(QQuickItem* gauge, Clock clock = {});

    double fps() const { return m_fps; }
    int intervalCount() const { return int(m_intervals.size()); }
    // How often the gauge's "fps" was written.
    int gaugeWrites() const { return m_gaugeWrites; }

public slots:
    // One turn of the event loop.
    void onFPSTimer();
    // The main window's heartbeat.
    void onRefreshTimeout(qlonglong msecsElapsed);

private:
    QPointer<QQuickItem> m_gauge;
    Clock m_clock;
    qint64 m_last = 0;
    std::deque<double> m_intervals;
    double m_fps = 0.0;
    double m_shown = -1.0;
    int m_gaugeWrites = 0;
};

} // namespace mainwindow
