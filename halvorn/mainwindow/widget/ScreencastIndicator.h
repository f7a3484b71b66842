#pragma once
// While the screen is streamed, the Settings action's icon turns through four
// pictures, one step per tick that comes at least 167 ms after the previous
// one. Stopping keeps the picture last shown and the step reached.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAction;

namespace mainwindow {

class ScreencastIndicator : public QObject {
    Q_OBJECT
public:
    // A monotonic clock in milliseconds; a test hands in its own.
    using Clock = std::function<qint64()>;
    static constexpr int intervalMsecs = 250;
    static constexpr int stepMsecs = 166;   // a tick must come later than this to step

    explicit ScreencastIndicator(QAction* action, Clock clock = {}, QObject* parent = nullptr);

    // The resource name of the picture of a frame (0 to 3).
    static QString iconName(int frame);
    int frame() const { return m_frame; }
    bool isRunning() const { return m_timer.isActive(); }
    const QTimer& timer() const { return m_timer; }

public slots:
    void onScreencastStart();
    void onScreencastStop();
    void onScreencastAnimTimerTimeout();

private:
    QPointer<QAction> m_action;
    QTimer m_timer;
    Clock m_clock;
    qint64 m_last = 0;
    int m_frame = 0;
};

} // namespace mainwindow
