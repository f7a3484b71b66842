#pragma once
// The refresh tick of the views: every view adds up the milliseconds it
// reports and repaints, when asked to, once 16 ms have passed. The program's
// tick fires from one 8 ms timer; a test makes its own and advances it by hand.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace opengl {

class RefreshTick : public QObject {
    Q_OBJECT
public:
    explicit RefreshTick(QObject* parent = nullptr);

    // The process-wide tick, running on an 8 ms timer; lives with the
    // application object.
    static RefreshTick* shared();

    void start(int intervalMs = 8);
    void stop();
    // Reports ms elapsed at once.
    void advance(qint64 ms);

signals:
    void refreshTimeout(qint64 msecsElapsed);

private:
    void onTimer();

    QTimer m_timer;
    QElapsedTimer m_elapsed;
};

} // namespace opengl
