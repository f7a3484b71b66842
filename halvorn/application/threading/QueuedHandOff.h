#pragma once
// Hands work from any thread to the thread a QObject lives on. The tasks wait
// in a queue under a standard mutex, and one queued call without arguments
// wakes the receiving thread, which runs every task waiting.
//
// Why not a queued call that carries the data itself: such a call crosses
// threads only through Qt's own locks, built without ThreadSanitizer, so the
// sanitizer sees the receiver read what the sender wrote with nothing
// ordering the two. Here the data is ordered by the mutex it can see.
//
// Lives on (and is destroyed on) the receiving thread. Tasks still waiting
// when it goes are dropped; a sender must not post once it is gone, so an
// owner makes it outlive its workers (a child QObject does: children go after
// the owner's members).

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace app {

class QueuedHandOff : public QObject {
    Q_OBJECT
public:
    explicit QueuedHandOff(QObject* parent = nullptr);

    // Any thread. The task runs later on this object's thread, in the order posted.
    void post(std::function<void()> task);

private slots:
    void runWaiting();

private:
    std::mutex m_mutex;   // guards the two below
    std::deque<std::function<void()>> m_waiting;
    bool m_wakeQueued = false;
};

} // namespace app
