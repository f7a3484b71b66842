#include "transport/LockOrder.h"

#include "logger/Log.h"

#include <array>
#include <cstdlib>

namespace lmr {

const char* lockLevelName(LockLevel level)
{
    switch (level) {
    case LockLevel::Lifecycle: return "network lifecycle";
    case LockLevel::UdpDelivery: return "UDP connection callback";
    case LockLevel::PipeDelivery: return "pipe channel callback";
    case LockLevel::SerialDelivery: return "serial port callback";
    case LockLevel::UsbLifecycle: return "USB monitor lifecycle";
    case LockLevel::UsbProbe: return "USB monitor probe";
    case LockLevel::UsbDelivery: return "USB monitor delivery";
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

std::array<uint16_t, LevelCount>& held()
{
    thread_local std::array<uint16_t, LevelCount> counts{};
    return counts;
}

[[noreturn]] void broken(const char* what, LockLevel wanted, LockLevel holding)
{
    SYS_LOG(fatal) << "Lock order broken: " << what << " the " << lockLevelName(wanted) << " lock while holding the "
                   << lockLevelName(holding) << " lock";
    std::abort();
}

} // namespace

void acquiring(LockLevel level, bool recursive)
{
    const auto& counts = held();
    const size_t wanted = static_cast<size_t>(level);
    if (recursive && counts[wanted] > 0)
        return;   // taken again by its holder
    for (size_t l = wanted; l < LevelCount; ++l)
        if (counts[l] > 0)
            broken("taking", level, static_cast<LockLevel>(l));
}

void acquired(LockLevel level) { ++held()[static_cast<size_t>(level)]; }

void released(LockLevel level)
{
    auto& count = held()[static_cast<size_t>(level)];
    if (count > 0)
        --count;
}

void checkCallOut(const char* where)
{
    const auto& counts = held();
    for (size_t l = static_cast<size_t>(LockLevel::Handler) + 1; l < LevelCount; ++l)
        if (counts[l] > 0)
            broken(where, LockLevel::Handler, static_cast<LockLevel>(l));
}

void checkWait(LockLevel level)
{
    const auto& counts = held();
    for (size_t l = static_cast<size_t>(LockLevel::Handler) + 1; l < LevelCount; ++l) {
        const uint16_t allowed = l == static_cast<size_t>(level) ? 1 : 0;
        if (counts[l] > allowed)
            broken("waiting under", level, static_cast<LockLevel>(l));
    }
}

int heldByThisThread()
{
    int total = 0;
    for (const uint16_t count : held())
        total += count;
    return total;
}

} // namespace lockorder
} // namespace lmr
