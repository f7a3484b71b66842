/*
 * Counts the event deliveries under way on the GUI thread: notify() holds a Delivery around Qt's
 * own handling, and the query is true while the count is above zero.
 */
#include "application/testsupport/TestApplication.h"

#include <QThread>

#include <atomic>

namespace apptest {

namespace {

// Events being delivered on the GUI thread, nested ones included.
std::atomic<int> g_guiDeliveries {0};

class Delivery {
public:
    Delivery() { g_guiDeliveries.fetch_add(1, std::memory_order_seq_cst); }
    ~Delivery() { g_guiDeliveries.fetch_sub(1, std::memory_order_seq_cst); }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
};

} // namespace

TestApplication::TestApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TestApplication::notify(QObject* receiver, QEvent* event)
{
    // Events of other threads pass through here too and stay uncounted. A GUI handler that sends
    // another event takes the count from 1 to 2 and back.
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    const Delivery delivery;
    return QApplication::notify(receiver, event);
}

bool guiThreadDeliversAnEvent() { return g_guiDeliveries.load(std::memory_order_seq_cst) > 0; }

} // namespace apptest
