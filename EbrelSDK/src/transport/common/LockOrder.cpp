#include "transport/LockOrder.h"

#include "logger/Log.h"

#include <array>
#include <cstdlib>

namespace lmr {

const char* lockLevelName(LockLevel level)
{
    switch (level) {
    case LockLevel::Lifecycle: return "network lifecycle";
    case LockLevel::UsbLifecycle: return "USB monitor lifecycle";
    case LockLevel::UsbProbe: return "USB monitor probe";
    case LockLevel::SerialDecode: return "serial frame parser";
    case LockLevel::Receive: return "network receive";
    case LockLevel::Handler: return "handler";
    case LockLevel::PingSend: return "ping-configuration send";
    case LockLevel::SonarList: return "sonar list";
    case LockLevel::HubList: return "hub list";
    case LockLevel::MainPort: return "sonar main port";
    case LockLevel::SerialLine: return "sonar serial line";
    case LockLevel::SerialDevice: return "serial-sonar device";
    case LockLevel::SerialSonarPort: return "serial sonar port";
    case LockLevel::SerialLinkOpen: return "tunnelled serial link open";
    case LockLevel::PingConfiguration: return "ping configuration";
    case LockLevel::Component: return "sonar component";
    case LockLevel::SurveySettings: return "survey settings";
    case LockLevel::Leaf: return "leaf";
    case LockLevel::SerialOpenAttempt: return "serial open attempt";
    case LockLevel::SerialOpen: return "serial port open";
    case LockLevel::SerialWrite: return "serial port write";
    case LockLevel::SerialQueue: return "serial port queue";
    case LockLevel::SerialPort: return "serial port device";
    case LockLevel::Registry: return "connection registry";
    case LockLevel::UdpSend: return "UDP send";
    case LockLevel::UdpSocket: return "UDP receive socket";
    case LockLevel::PipeState: return "pipe channel state";
    case LockLevel::IoThread: return "I/O service thread";
    case LockLevel::UsbMonitor: return "USB monitor";
    case LockLevel::Signal: return "signal";
    case LockLevel::Count: break;
    }
    return "unknown";
}

namespace lockorder {

namespace {

constexpr size_t LevelCount = static_cast<size_t>(LockLevel::Count);
constexpr size_t HandlerLevel = static_cast<size_t>(LockLevel::Handler);

struct ThreadLocks {
    std::array<uint16_t, LevelCount> byLevel{};   // what the checks read; a wait gives its lock up here
    int besidesHandler = 0;                        // every lock taken and not let go of but the handler lock
    std::array<void (*)(), 4> putOff{};            // what runs once besidesHandler is back at 0
};

ThreadLocks& thisThread()
{
    thread_local ThreadLocks locks;
    return locks;
}

[[noreturn]] void broken(const char* what, LockLevel wanted, LockLevel holding)
{
    SYS_LOG(fatal) << "Lock order broken: " << what << " the " << lockLevelName(wanted) << " lock while holding the "
                   << lockLevelName(holding) << " lock";
    std::abort();
}

void runPutOff(ThreadLocks& locks)
{
    // Taken out first: a task may take and let go of locks, and what it puts
    // off then runs when it lets go of them, inside it.
    const auto tasks = locks.putOff;
    locks.putOff.fill(nullptr);
    for (void (*task)() : tasks)
        if (task)
            task();
}

} // namespace

void acquired(LockLevel level)
{
    auto& locks = thisThread();
    const auto l = static_cast<size_t>(level);
    ++locks.byLevel[l];
    if (l != HandlerLevel)
        ++locks.besidesHandler;
}

void released(LockLevel level)
{
    auto& locks = thisThread();
    const auto l = static_cast<size_t>(level);
    if (locks.byLevel[l] > 0)
        --locks.byLevel[l];
    if (l == HandlerLevel || locks.besidesHandler == 0)
        return;
    if (--locks.besidesHandler == 0 && locks.putOff[0])
        runPutOff(locks);
}

bool holdsLock() { return thisThread().besidesHandler > 0; }

void afterLastLock(void (*task)())
{
    auto& locks = thisThread();
    for (auto& slot : locks.putOff) {
        if (slot == task)
            return;
        if (!slot) {
            slot = task;
            return;
        }
    }
    SYS_LOG(fatal) << "More tasks put off until the last lock is let go of than there are places for";
    std::abort();
}

void acquiring(LockLevel level, bool recursive)
{
    const auto& counts = thisThread().byLevel;
    const size_t wanted = static_cast<size_t>(level);
    if (recursive && counts[wanted] > 0)
        return;   // taken again by its holder
    for (size_t l = wanted; l < LevelCount; ++l)
        if (counts[l] > 0)
            broken("taking", level, static_cast<LockLevel>(l));
}

void givenUpForWait(LockLevel level)
{
    auto& count = thisThread().byLevel[static_cast<size_t>(level)];
    if (count > 0)
        --count;
}

void takenBackAfterWait(LockLevel level) { ++thisThread().byLevel[static_cast<size_t>(level)]; }

void checkCallOut(const char* where)
{
    const auto& counts = thisThread().byLevel;
    for (size_t l = 0; l < LevelCount; ++l)
        if (l != HandlerLevel && counts[l] > 0)
            broken(where, LockLevel::Handler, static_cast<LockLevel>(l));
}

void checkSyncCallOut(const char* where)
{
    const auto& counts = thisThread().byLevel;
    for (size_t l = 0; l < LevelCount; ++l)
        if (counts[l] > 0) {
            SYS_LOG(fatal) << "Lock order broken: " << where << " while holding the "
                           << lockLevelName(static_cast<LockLevel>(l)) << " lock";
            std::abort();
        }
}

void checkJoin(const char* where)
{
    const auto& counts = thisThread().byLevel;
    for (size_t l = HandlerLevel + 1; l < LevelCount; ++l)
        if (counts[l] > 0)
            broken(where, LockLevel::Handler, static_cast<LockLevel>(l));
}

void checkWait(LockLevel level)
{
    const auto& counts = thisThread().byLevel;
    for (size_t l = HandlerLevel + 1; l < LevelCount; ++l) {
        const uint16_t allowed = l == static_cast<size_t>(level) ? 1 : 0;
        if (counts[l] > allowed)
            broken("waiting under", level, static_cast<LockLevel>(l));
    }
}

int heldByThisThread()
{
    int total = 0;
    for (const uint16_t count : thisThread().byLevel)
        total += count;
    return total;
}

} // namespace lockorder
} // namespace lmr
