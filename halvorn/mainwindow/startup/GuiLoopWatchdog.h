#pragma once
// Watches the GUI thread from a thread of its own while the program runs:
//  - every probe period it posts a probe event to the GUI thread's event
//    loop and measures how long the loop takes to answer it;
//  - every few milliseconds it reads which system call the GUI thread is
//    sleeping in. Sleeping in anything but the event loop's own wait (a
//    mutex or condition, a file, a device, a sleep) for longer than the
//    blocking limit, in one sleep (the thread not woken and switched in
//    between, so a thread that merely waited for a processor on a loaded
//    machine is not taken for a blocked one), is a blocked wait: the GUI
//    thread waited on a worker, a device or the disk.
//  - when asked to (a work-stretch limit), every stretch of work that kept
//    the event loop from a probe longer than that limit: its length (the
//    probe's wait), the GUI thread's time on a processor in it, and the
//    stack of the program's own code seen in most of the samples taken of
//    the thread while the probe waited and the thread ran (a signal makes
//    the thread write its own return addresses; see RunningStackSample.h).
//    A stretch is seen to within the probe period: ask for a short one.
// What it finds goes through the logging facility: every blocked wait as an
// error when it ends, with what the call was on and whose wait it was (the
// program's on the disk, a device or a lock, or the software rasteriser's or
// the X and GL libraries'; see WaitKind.h, from the code found on the GUI
// thread's stack; the first ones are logged with those addresses), every
// probe answered later than the stall limit as a warning, a summary every ten
// seconds and one at the end.
//
// Made on the GUI thread, which it then watches; owns and joins its thread.
// One lock (m_mutex) guards the results; nothing is called under it.

#include "mainwindow/startup/WaitKind.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace startup {

struct GuiWatchLimits {
    std::chrono::milliseconds probePeriod { 100 };
    std::chrono::milliseconds stall { 1000 };      // a probe answered later than this is a stall
    std::chrono::milliseconds blocking { 50 };     // a wait outside the event loop longer than this is a fault
    std::chrono::milliseconds sampling { 5 };      // how often the GUI thread's system call is read
    std::chrono::seconds summaryEvery { 10 };
    std::chrono::milliseconds workStretch { 0 };   // longer stretches away from the loop are logged; 0: not watched
    bool logged = true;   // blocked waits, stalls and summaries logged; the report holds them either way
};

struct BlockedWait {
    std::string call;                    // the system call the GUI thread slept in
    std::chrono::milliseconds length {};
    std::string where;                   // code addresses on the GUI thread's stack (the program's own waits and the first others)
    std::string on;                      // the file, socket or path of the call, when it names one
    bool disk = false;                   // a wait on the disk (a file or the file system)
    bool rasteriser = false;             // inside the software rasteriser (Mesa's code on the stack)
    WaitKind kind = WaitKind::other;     // whose wait it was; isFault(kind) for the program's own
};

// One line of what is known of a blocked wait: how long, whose, in what call,
// on what, and the code addresses on the GUI thread's stack when sampled.
std::string describe(const BlockedWait& wait);

struct WorkStretch {
    std::chrono::milliseconds length {};       // the probe's wait for the event loop
    std::chrono::milliseconds onProcessor {};  // of it, running on a processor
    std::chrono::milliseconds waitingForProcessor {};  // of it, ready to run but waiting for a processor
    std::string stack;                         // the innermost frames of a sample, " ... ", and the program's own frames seen most
    int stackSamples = 0;                      // the samples that saw those frames
    int samples = 0;                           // the samples taken in the stretch
};

std::string describe(const WorkStretch& stretch);

struct GuiWatchReport {
    std::uint64_t probesAnswered = 0;
    std::chrono::milliseconds longestAnswer {};
    std::uint64_t stalls = 0;            // probes answered later than the stall limit
    std::vector<BlockedWait> blockedWaits;
    std::vector<WorkStretch> workStretches;   // those longer than the work-stretch limit
};

class GuiLoopWatchdog : public QObject {
    Q_OBJECT
public:
    // `waitsCount`, asked on the watchdog's thread, tells whether the GUI
    // thread's waits count now (a test's own code run on the GUI thread
    // between turns of the loop does not); by default they always do. A wait
    // counts when it was asked while the thread slept in it.
    explicit GuiLoopWatchdog(GuiWatchLimits limits, QObject* parent = nullptr,
                             std::function<bool()> waitsCount = {});
    ~GuiLoopWatchdog() override;
    GuiLoopWatchdog(const GuiLoopWatchdog&) = delete;
    GuiLoopWatchdog& operator=(const GuiLoopWatchdog&) = delete;

    // The limits asked for by HALVORN_GUI_WATCHDOG ("<probe period ms>",
    // "<probe period ms>,<stall ms>" or "<probe period ms>,<stall ms>,<work
    // stretch ms>"); nothing when it is unset or not numbers.
    static std::optional<GuiWatchLimits> limitsFromEnvironment();

    GuiWatchReport report() const;
    // Ends the watch (as the destructor does): what report() gives is then final.
    void stop();

protected:
    bool event(QEvent* event) override;

private:
    void watch();
    void logSummary(const char* what, const GuiWatchReport& report);

    const GuiWatchLimits m_limits;
    const std::function<bool()> m_waitsCount;
    const pid_t m_guiThread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_probeOutstanding = false;
    std::chrono::steady_clock::time_point m_probeSent;
    std::chrono::milliseconds m_lastAnswer {};
    GuiWatchReport m_report;
    std::thread m_thread;
};

} // namespace startup
