#pragma once
// The locks of the sonar library and of the transport under it, with their
// place in the one lock order they share (written out in the sonar library's
// sonar/LmrSonar.h). A thread takes locks only in increasing level, never
// two of one level at once (a recursive lock may be taken again by its
// holder).
//
// Every build counts, per thread, the library locks held. The host is never
// called under one: a record for the host's handler made while the thread
// holds a lock waits until the thread lets go of its last one
// (afterLastLock), and the one place that calls the handler holds none but
// the handler lock itself. In the checked builds (the test and
// thread-sanitizer builds) every thread also counts its locks by level, and
// every lock taken and every call-out checks the rule, so that a path that
// drifts fails where it happens, whichever thread it is on; elsewhere the
// wrapper is the plain lock and the count.
//
// The per-thread record lives in the transport library alone (LumoraHal),
// which the sonar library links: a lock taken in one library is seen by a
// check made in the other.
//
// A wait on a condition goes through OrderedConditionVariable: the wait
// gives its lock up and takes it again, and the thread's count follows. A
// waiting (or joining) thread holds no other lock below the handler lock:
// what it waits for (an answer routed to a sonar, a worker's end) may need
// any of them, so holding one would stall the waker or deadlock.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Exported by LumoraHal, whatever the build's default visibility.
#define LUMORA_LOCK_ORDER_API __attribute__((visibility("default")))

namespace lmr {

enum class LockLevel : uint8_t {
    Lifecycle,               // the network's Init and Stop
    UsbLifecycle,            // transport: the USB monitor's start and stop
    UsbProbe,                // transport: the USB monitor's port probe
    SerialDecode,            // a serial sonar's frame parser, across the delivery of a decoded frame
    Receive,                 // the network routes one message at a time
    Handler,                 // the host's handlers, one call at a time, taken with no other lock held (recursive)
    PingSend,                // a sonar's ping-configuration send, across the sends it makes
    SonarList,               // the network's sonar list
    HubList,                 // the network's hub list
    MainPort,                // a sonar's main-port configuration, across its port's open (not its close)
    SerialLine,              // a sonar's serial line (FtdiDevInterface), across its port's open and sends
    SerialDevice,            // the line's serial-sonar device, across its open and sends
    SerialSonarPort,         // a serial sonar's port, across the transport's open and sends
    SerialLinkOpen,          // a tunnelled serial link's open, across the transport's
    PingConfiguration,       // a sonar's ping configuration
    Component,               // one of a sonar's component locks (gap control, geometry, codec)
    SurveySettings,          // the survey output's settings, across the building of a packet
    Leaf,                    // a library lock under which no library lock is taken but a signal lock
    SerialOpenAttempt,       // transport: the registry's serial opens, one at a time, across the port's open
    SerialOpen,              // transport: a serial port's open and close of its device
    Registry,                // transport: the registry of connections, across a send
    SerialWrite,             // transport: a serial port's write buffer
    SerialQueue,             // transport: a serial port's write queue
    SerialPort,              // transport: a serial port's device
    UdpSend,                 // transport: a UDP connection's sending sockets
    UdpSocket,               // transport: a UDP connection's receiving socket
    PipeState,               // transport: a pipe channel's state
    IoThread,                // transport: the I/O service's thread
    UsbMonitor,              // transport: the USB monitor's callback and port table
    Signal,                  // the lock of an event, a wake-up or a delivery gate: taken under any other, nothing under it
    Count
};

LUMORA_LOCK_ORDER_API const char* lockLevelName(LockLevel level);

namespace lockorder {

#if defined(LUMORA_CHECK_LOCK_ORDER)
constexpr bool Checked = true;
#else
constexpr bool Checked = false;
#endif

// Every build: the thread took or let go of a lock of `level`. Letting go of
// the last lock but the handler lock runs what afterLastLock put off.
LUMORA_LOCK_ORDER_API void acquired(LockLevel level);
LUMORA_LOCK_ORDER_API void released(LockLevel level);
// Whether this thread holds a library lock other than the handler lock.
LUMORA_LOCK_ORDER_API bool holdsLock();
// Runs `task` on this thread once it has let go of its last library lock
// but the handler lock; the caller holds one. A task already waiting is not
// added twice.
LUMORA_LOCK_ORDER_API void afterLastLock(void (*task)());

// Checked builds only. Ends the process with a fatal log line naming the
// locks when the rule is broken.
LUMORA_LOCK_ORDER_API void acquiring(LockLevel level, bool recursive);
// A wait gives its lock up for its length and takes it back; nothing put
// off runs meanwhile.
LUMORA_LOCK_ORDER_API void givenUpForWait(LockLevel level);
LUMORA_LOCK_ORDER_API void takenBackAfterWait(LockLevel level);
// At the one place that calls the host: no library lock held but the
// handler lock.
LUMORA_LOCK_ORDER_API void checkCallOut(const char* where);
// At a call to one of the host's sync functions (roll, sector angle, time):
// no library lock held at all, the handler lock included. The host's answer
// may wait for a thread of its own that is calling an export, and any
// export may wait for any library lock.
LUMORA_LOCK_ORDER_API void checkSyncCallOut(const char* where);
// Before waiting for another thread to end: nothing below the handler lock
// held.
LUMORA_LOCK_ORDER_API void checkJoin(const char* where);
// Before a wait on a condition under a lock of `level`: nothing below the
// handler lock held but that lock, once.
LUMORA_LOCK_ORDER_API void checkWait(LockLevel level);
// How many library locks this thread holds (for tests).
LUMORA_LOCK_ORDER_API int heldByThisThread();

} // namespace lockorder

template <typename Mutex, bool Recursive>
class BasicOrderedMutex {
public:
    explicit BasicOrderedMutex(LockLevel level) : m_level(level) {}
    BasicOrderedMutex(const BasicOrderedMutex&) = delete;
    BasicOrderedMutex& operator=(const BasicOrderedMutex&) = delete;

    void lock()
    {
        if constexpr (lockorder::Checked)
            lockorder::acquiring(m_level, Recursive);
        m_mutex.lock();
        lockorder::acquired(m_level);
    }
    bool try_lock()
    {
        if (!m_mutex.try_lock())
            return false;
        lockorder::acquired(m_level);
        return true;
    }
    // What the thread put off until its last lock is let go of runs here,
    // after the lock is free. The level is read first: once the lock is
    // free, a thread that waited for it may destroy this object.
    void unlock()
    {
        const LockLevel level = m_level;
        m_mutex.unlock();
        lockorder::released(level);
    }
    LockLevel level() const { return m_level; }

private:
    friend class OrderedConditionVariable;

    Mutex m_mutex;
    const LockLevel m_level;
};

using OrderedMutex = BasicOrderedMutex<std::mutex, false>;
using OrderedRecursiveMutex = BasicOrderedMutex<std::recursive_mutex, true>;

// A condition variable for an OrderedMutex held by a std::unique_lock. The
// wait is the plain std::condition_variable's on the underlying mutex; the
// checked builds record the lock as given up for the wait and taken again
// after it, and check what else the thread holds.
class OrderedConditionVariable {
public:
    void notify_one() noexcept { m_condition.notify_one(); }
    void notify_all() noexcept { m_condition.notify_all(); }

    void wait(std::unique_lock<OrderedMutex>& lock)
    {
        Waiting waiting(lock);
        m_condition.wait(waiting.native);
    }
    template <typename Predicate>
    void wait(std::unique_lock<OrderedMutex>& lock, Predicate ready)
    {
        while (!ready())
            wait(lock);
    }
    template <typename Rep, typename Period, typename Predicate>
    bool wait_for(std::unique_lock<OrderedMutex>& lock, const std::chrono::duration<Rep, Period>& timeout,
                  Predicate ready)
    {
        return wait_until(lock, std::chrono::steady_clock::now() + timeout, std::move(ready));
    }
    template <typename Clock, typename Duration, typename Predicate>
    bool wait_until(std::unique_lock<OrderedMutex>& lock, const std::chrono::time_point<Clock, Duration>& deadline,
                    Predicate ready)
    {
        while (!ready()) {
            std::cv_status status;
            {
                Waiting waiting(lock);
                status = m_condition.wait_until(waiting.native, deadline);
            }
            if (status == std::cv_status::timeout)
                return ready();
        }
        return true;
    }

private:
    // Hands the held lock's underlying mutex to the wait for its length and
    // keeps the thread's record true across it.
    struct Waiting {
        explicit Waiting(std::unique_lock<OrderedMutex>& held)
            : mutex(*held.mutex())
            , native(mutex.m_mutex, std::adopt_lock)
        {
            if constexpr (lockorder::Checked) {
                lockorder::checkWait(mutex.m_level);
                lockorder::givenUpForWait(mutex.m_level);
            }
        }
        ~Waiting()
        {
            native.release();   // still held: the unique_lock outside owns it again
            if constexpr (lockorder::Checked)
                lockorder::takenBackAfterWait(mutex.m_level);
        }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

        OrderedMutex& mutex;
        std::unique_lock<std::mutex> native;
    };

    std::condition_variable m_condition;
};

} // namespace lmr
