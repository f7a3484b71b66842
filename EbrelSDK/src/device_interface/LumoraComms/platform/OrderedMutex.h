#pragma once
// The library's locks with their place in its one lock order (written out in
// sonar/LmrSonar.h). A thread takes locks only in increasing level, never
// two of one level at once (a recursive lock may be taken again by its
// holder), and holds none above the handler lock when it calls out to the
// host. In the checked builds (the test and thread-sanitizer builds) every
// thread counts the library locks it holds and every lock taken and every
// call-out checks the rule, so that a path that drifts fails where it
// happens, whichever thread it is on; elsewhere the wrapper is the plain lock.

#include <cstdint>
#include <mutex>

namespace lmr {

enum class LockLevel : uint8_t {
    Lifecycle,               // the network's Init and Stop
    Receive,                 // the network routes one message at a time
    Handler,                 // the host's handlers, one call at a time (recursive)
    MainPortConfiguration,   // LMRX_ConfigureMainPort, one at a time
    PingSend,                // a sonar's ping-configuration send, across the sends it makes
    SonarList,               // the network's sonar list
    HubList,                 // the network's hub list
    MainPort,                // a sonar's main-port configuration, across its port's open and close
    SerialLine,              // a sonar's serial line (FtdiDevInterface), across its port's open, close and sends
    PingConfiguration,       // a sonar's ping configuration
    Component,               // one of a sonar's component locks (gap control, geometry, codec)
    Leaf,                    // a lock under which no library lock is taken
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
    Mutex m_mutex;
    const LockLevel m_level;
};

using OrderedMutex = BasicOrderedMutex<std::mutex, false>;
using OrderedRecursiveMutex = BasicOrderedMutex<std::recursive_mutex, true>;

} // namespace lmr
