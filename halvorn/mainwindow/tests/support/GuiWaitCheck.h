#pragma once
// The window tests' check that the GUI thread never waits on a worker's
// lock, a device or the disk: the program's GUI watchdog, run from the
// fixture's set-up to its tear-down, with the program's 50 ms limit on one
// wait in a system call. Only waits while the GUI thread delivers an event
// count, that is while the event loop runs the program (or the program takes
// an event a test sends as a user would); the test's own code between turns
// of the loop (reading a file, joining a simulator) is not the program's.
// At the end each of the program's own waits on the disk, a device or a lock
// fails the test with what the watchdog knows of it; the others (the software
// rasteriser's, the X and GL libraries', a sleep or a socket) are reported.
// For as long, Qt's warnings of an object touched from a thread not its own
// (its timers stopped as another thread destroys it) fail the test: see
// ThreadWarningCheck.
//
// Made on the GUI thread.

#include "mainwindow/startup/GuiLoopWatchdog.h"
#include "mainwindow/tests/support/ThreadWarningCheck.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace guitest {

class GuiWaitCheck {
public:
    GuiWaitCheck();
    ~GuiWaitCheck();
    GuiWaitCheck(const GuiWaitCheck&) = delete;
    GuiWaitCheck& operator=(const GuiWaitCheck&) = delete;

    // The blocked waits found since the last call, once they have ended. They
    // are then the caller's, not failed at the end: for the check's own test.
    std::vector<startup::BlockedWait> takeWaits();

    // What the watchdog found so far, taken waits included.
    startup::GuiWatchReport report() const;

    static startup::GuiWatchLimits limits();

private:
    ThreadWarningCheck m_threadWarnings;
    std::unique_ptr<startup::GuiLoopWatchdog> m_watchdog;
    std::size_t m_taken = 0;
};

// A window test's fixture: the check runs for the whole test, the fixture's
// set-up and tear-down included.
class GuiWaitCheckedTest : public ::testing::Test {
protected:
    GuiWaitCheck guiWaits;
};

} // namespace guitest
