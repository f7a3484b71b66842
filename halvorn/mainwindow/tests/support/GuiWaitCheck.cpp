#include "mainwindow/tests/support/GuiWaitCheck.h"

#include "application/testsupport/TestApplication.h"
#include "mainwindow/startup/WaitKind.h"

#include <iostream>
#include <map>
#include <string>

namespace guitest {

using namespace std::chrono_literals;

constexpr int kToldInFull = 5;   // of each kind of wait not the program's own

startup::GuiWatchLimits GuiWaitCheck::limits()
{
    startup::GuiWatchLimits limits;
    limits.blocking = 50ms;
    // A slow answer on a loaded machine is latency, not a wait: not the check's.
    limits.stall = 10min;
    // The test's log is the test's: what the check finds it tells itself.
    limits.logged = false;
    return limits;
}

GuiWaitCheck::GuiWaitCheck()
    : m_watchdog(std::make_unique<startup::GuiLoopWatchdog>(limits(), nullptr, apptest::guiThreadDeliversAnEvent))
{
}

GuiWaitCheck::~GuiWaitCheck()
{
    m_watchdog->stop();
    const startup::GuiWatchReport report = m_watchdog->report();
    std::map<std::string, int> others;   // by whose wait it was
    for (std::size_t n = m_taken; n < report.blockedWaits.size(); ++n) {
        const startup::BlockedWait& wait = report.blockedWaits[n];
        if (startup::isFault(wait.kind)) {
            ADD_FAILURE() << "the GUI thread waited " << startup::describe(wait);
            continue;
        }
        // The first few in full, the rest counted.
        if (++others[startup::phraseOf(wait.kind)] <= kToldInFull)
            std::cout << "GUI thread blocked, not on the program's own: " << startup::describe(wait).substr(0, 700)
                      << std::endl;
    }
    for (const auto& [whose, count] : others)
        std::cout << "GUI thread blocked " << count << " times " << whose << " a system call" << std::endl;
}

startup::GuiWatchReport GuiWaitCheck::report() const { return m_watchdog->report(); }

std::vector<startup::BlockedWait> GuiWaitCheck::takeWaits()
{
    const startup::GuiWatchReport report = m_watchdog->report();
    std::vector<startup::BlockedWait> waits(report.blockedWaits.begin() + static_cast<std::ptrdiff_t>(m_taken),
                                            report.blockedWaits.end());
    m_taken = report.blockedWaits.size();
    return waits;
}

} // namespace guitest
