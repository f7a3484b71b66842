#pragma once
// The library's locks with their place in its one lock order (written out in
// sonar/LmrSonar.h). A thread takes locks only in increasing level, never
// two of one level at once (a recursive lock may be taken again by its
// holder), and holds none above the handler lock when it calls out to the
// host. In the checked builds (the test and thread-sanitizer builds) every
// thread counts the library locks it holds and every lock taken and every
// call-out checks the rule, so that a path that drifts fails where it
// happens, whichever thread it is on; elsewhere the wrapper is the plain lock.
//
// A wait on a condition goes through OrderedConditionVariable: the wait
// gives its lock up and takes it again, and the thread's count follows. A
// waiting thread holds no other library lock below the handler lock: what it
// waits for (an answer routed to a sonar, a worker's end) may need any of
// them, so holding one would stall the waker or deadlock.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace lmr {

enum class LockLevel : uint8_t {
    Lifecycle,               // the network's Init and Stop
    SerialDecode,            // a serial sonar's frame parser, across the delivery of a decoded frame
    Receive,                 // the network routes one message at a time
    Handler,                 // the host's handlers, one call at a time (recursive)
    MainPortConfiguration,   // LMRX_ConfigureMainPort, one at a time
    PingSend,                // a sonar's ping-configuration send, across the sends it makes
    SonarList,               // the network's sonar list
    HubList,                 // the network's hub list
    MainPort,                // a sonar's main-port configuration, across its port's open and close
    SerialLine,              // a sonar's serial line (FtdiDevInterface), across its port's open, close and sends
    SerialDevice,            // the line's serial-sonar device, across its open, close, sends and model switch
    SerialSonarPort,         // a serial sonar's port, across the transport's open, close, sends and line control
    SerialLinkOpen,          // a tunnelled serial link's open and close, across the transport's
    PingConfiguration,       // a sonar's ping configuration
    Component,               // one of a sonar's component locks (gap control, geometry, codec)
    SurveySettings,          // the survey output's settings, across the building of a packet
    Leaf,                    // a lock under which no library lock is taken but a signal lock
    Signal,                  // the lock of an event or a wake-up: taken under any other, nothing under it
    Count
};

const char* lockLevelName(LockLevel level);

namespace lockorder {

#if defined(LUMORACOMMS_CHECK_LOCK_ORDER)
constexpr bool Checked = true;
#else
constexpr bool Checked = false;
#endif

// Checked builds only. Ends the process with a fatal log line naming the
// locks when the rule is broken.
void acquiring(LockLevel level, bool recursive);
void acquired(LockLevel level);
void released(LockLevel level);
// At the one place that calls the host: nothing below the handler lock held.
void checkCallOut(const char* where);
// Before a wait on a condition under a lock of `level`: nothing below the
// handler lock held but that lock, once.
void checkWait(LockLevel level);
// How many library locks this thread holds (for tests).
int heldByThisThread();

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
        if constexpr (lockorder::Checked)
            lockorder::acquired(m_level);
    }
    bool try_lock()
    {
        if (!m_mutex.try_lock())
            return false;
        if constexpr (lockorder::Checked)
            lockorder::acquired(m_level);
        return true;
    }
    void unlock()
    {
        if constexpr (lockorder::Checked)
            lockorder::released(m_level);
        m_mutex.unlock();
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
                lockorder::released(mutex.m_level);
            }
        }
        ~Waiting()
        {
            native.release();   // still held: the unique_lock outside owns it again
            if constexpr (lockorder::Checked)
                lockorder::acquired(mutex.m_level);
        }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

        OrderedMutex& mutex;
        std::unique_lock<std::mutex> native;
    };

    std::condition_variable m_condition;
};

} // namespace lmr
