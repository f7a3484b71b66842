// The GUI watchdog over a real event loop: a GUI thread kept from its loop
// by a worker's mutex, by a sleep and by plain work, and one left idle.
#include "mainwindow/startup/GuiLoopWatchdog.h"
#include "mainwindow/startup/SleepingCall.h"
#include "mainwindow/startup/WaitKind.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using startup::GuiLoopWatchdog;
using startup::GuiWatchLimits;
using startup::GuiWatchReport;
using startup::WaitKind;

constexpr auto kKeptAway = 400ms;   // how long each case keeps the GUI thread from its loop

GuiWatchLimits testLimits()
{
    GuiWatchLimits limits;
    limits.probePeriod = 20ms;
    limits.stall = 200ms;
    return limits;
}

// Runs the event loop, idle in its own wait between timer checks (a loop of
// short sleeps would itself be a blocked GUI thread), until `done` or 30 s.
template <typename Condition>
bool loopUntil(Condition done)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    check.start(5);
    if (!done())
        loop.exec();
    return done();
}

// Turns the loop until the watchdog has had `answers` more probes answered.
GuiWatchReport afterAnswers(const GuiLoopWatchdog& watchdog, std::uint64_t answers)
{
    const std::uint64_t before = watchdog.report().probesAnswered;
    loopUntil([&] { return watchdog.report().probesAnswered >= before + answers; });
    return watchdog.report();
}

struct KeptAway {
    const char* name;
    void (*keep)();
    const char* blockedIn;           // the system call named, or nothing when the thread was never blocked
    WaitKind kind = WaitKind::other;   // whose wait the watchdog makes it
    std::string (*on)() = nullptr;   // the path the call is on, when it names one
};

void PrintTo(const KeptAway& c, std::ostream* out) { *out << c.name; }

void onAWorkersMutex()
{
    std::mutex mutex;
    std::promise<void> held, done;
    std::thread worker([&] {
        std::lock_guard<std::mutex> lock(mutex);
        held.set_value();
        std::this_thread::sleep_for(kKeptAway);
    });
    held.get_future().wait();
    { std::lock_guard<std::mutex> lock(mutex); }
    worker.join();
}

void asleep() { std::this_thread::sleep_for(kKeptAway); }

// Opening a named pipe waits for its writer: a wait on a path that is not the disk.
std::string g_fifo;

void openingAFifo()
{
    char folder[] = "/tmp/watchdog-fifo-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    g_fifo = std::string(folder) + "/pipe";
    ASSERT_EQ(::mkfifo(g_fifo.c_str(), 0600), 0);
    std::thread writer([] {
        std::this_thread::sleep_for(kKeptAway);
        const int fd = ::open(g_fifo.c_str(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
    });
    const int fd = ::open(g_fifo.c_str(), O_RDONLY);
    writer.join();
    if (fd >= 0)
        ::close(fd);
    ::unlink(g_fifo.c_str());
    ::rmdir(folder);
}

void busy()
{
    const auto end = std::chrono::steady_clock::now() + kKeptAway;
    volatile unsigned long spin = 0;
    while (std::chrono::steady_clock::now() < end)
        spin = spin + 1;
}

class GuiLoopWatchdogKeptAway : public ::testing::TestWithParam<KeptAway> {};

TEST_P(GuiLoopWatchdogKeptAway, TheStallIsCountedAndOnlyAWaitOutsideTheLoopIsABlockedWait)
{
    GuiLoopWatchdog watchdog(testLimits());
    ASSERT_GE(afterAnswers(watchdog, 3).probesAnswered, 3u);
    ASSERT_TRUE(watchdog.report().blockedWaits.empty());

    GetParam().keep();
    // The probe posted while the thread was away is answered after it.
    const GuiWatchReport report = afterAnswers(watchdog, 2);
    EXPECT_GE(report.stalls, 1u);
    EXPECT_GE(report.longestAnswer, kKeptAway / 2);
    if (GetParam().blockedIn) {
        // Told once the wait has ended: at the watchdog's next look.
        ASSERT_TRUE(loopUntil([&] { return !watchdog.report().blockedWaits.empty(); }));
        const auto waits = watchdog.report().blockedWaits;
        const auto named = std::find_if(waits.begin(), waits.end(), [](const startup::BlockedWait& wait) {
            return wait.call.find(GetParam().blockedIn) != std::string::npos;
        });
        ASSERT_NE(named, waits.end()) << waits.front().call;
        EXPECT_GT(named->length, testLimits().blocking);
        EXPECT_LE(named->length, kKeptAway + 1s);
        EXPECT_FALSE(named->disk) << named->on;
        EXPECT_EQ(named->kind, GetParam().kind) << named->where;
        if (GetParam().on) {
            EXPECT_EQ(named->on, GetParam().on()) << named->call;
        }
        // Whose wait it was: the test's own code is on the sleeping thread's stack.
        EXPECT_NE(named->where.find("mainwindow_gui_watchdog_tests"), std::string::npos) << named->where;
    } else {
        EXPECT_TRUE(report.blockedWaits.empty()) << report.blockedWaits.front().call;
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeWays, GuiLoopWatchdogKeptAway,
                         ::testing::Values(KeptAway {"OnAWorkersMutex", onAWorkersMutex, "futex", WaitKind::programLock},
                                           KeptAway {"Asleep", asleep, "nanosleep"},
                                           KeptAway {"OpeningAFifo", openingAFifo, "open", WaitKind::other,
                                                     [] { return g_fifo; }},
                                           KeptAway {"Busy", busy, nullptr}),
                         [](const ::testing::TestParamInfo<KeptAway>& info) { return std::string(info.param.name); });

// Many short sleeps in the same call, with the thread woken between them, as
// a busy loop of short lock waits or a loaded machine makes them: no one of
// them is a blocked wait, however long they last together.
void manyShortSleeps()
{
    const auto end = std::chrono::steady_clock::now() + kKeptAway;
    while (std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(3ms);
}

TEST(GuiLoopWatchdog, OnlyOneSleepLongerThanTheLimitIsABlockedWaitNotManyShortOnes)
{
    GuiLoopWatchdog watchdog(testLimits());
    ASSERT_GE(afterAnswers(watchdog, 3).probesAnswered, 3u);
    manyShortSleeps();
    const GuiWatchReport report = afterAnswers(watchdog, 3);
    EXPECT_TRUE(report.blockedWaits.empty()) << startup::describe(report.blockedWaits.front());
}

TEST(GuiLoopWatchdog, AWaitWhileTheWaitsDoNotCountIsNoBlockedWait)
{
    std::atomic<bool> counting {false};
    GuiLoopWatchdog watchdog(testLimits(), nullptr, [&counting] { return counting.load(); });
    ASSERT_GE(afterAnswers(watchdog, 3).probesAnswered, 3u);
    onAWorkersMutex();
    GuiWatchReport report = afterAnswers(watchdog, 3);
    EXPECT_TRUE(report.blockedWaits.empty()) << startup::describe(report.blockedWaits.front());

    counting = true;
    onAWorkersMutex();
    ASSERT_TRUE(loopUntil([&] { return !watchdog.report().blockedWaits.empty(); }));
    report = watchdog.report();
    ASSERT_EQ(report.blockedWaits.size(), 1u);
    EXPECT_EQ(report.blockedWaits.front().kind, WaitKind::programLock) << startup::describe(report.blockedWaits.front());
    EXPECT_GT(report.blockedWaits.front().length, testLimits().blocking);
}

TEST(GuiLoopWatchdog, AnIdleLoopAnswersEveryProbeAndIsNeverBlocked)
{
    GuiWatchLimits limits = testLimits();
    limits.stall = 2s;   // a loaded machine may keep even an idle loop waiting a while
    GuiLoopWatchdog watchdog(limits);
    const GuiWatchReport report = afterAnswers(watchdog, 25);
    EXPECT_GE(report.probesAnswered, 25u);
    EXPECT_EQ(report.stalls, 0u);
    EXPECT_TRUE(report.blockedWaits.empty()) << report.blockedWaits.front().call;
}

TEST(GuiLoopWatchdog, AWaitIsOnTheDiskOnlyForAFileOrTheFileSystem)
{
    struct Case {
        long call;
        const char* on;
        bool disk;
    };
    const Case cases[] = {
        {SYS_fdatasync, "/home/crew/.config/Vellmora/Halvorn.conf.Ab12", true},
        {SYS_fdatasync, "", true},
        {SYS_renameat2, "/r/a.tmp -> /r/a", true},
        {SYS_unlinkat, "/home/crew/.config/Vellmora/Halvorn.conf.lock", true},
        {SYS_openat, "/r/project.nrp", true},
        {SYS_write, "/r/ping-trace.txt", true},
        {SYS_write, "pipe:[4242]", false},
        {SYS_read, "socket:[77]", false},
        {SYS_write, "/dev/ttyUSB0", false},
        {SYS_ioctl, "/dev/dri/renderD128", false},
        {SYS_openat, "/dev/ttyS3", false},
        {SYS_read, "/proc/self/stat", false},
        {SYS_read, "", false},
        {SYS_flock, "/r/Halvorn.conf.lock", false},
        {SYS_futex, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startup::isDiskWait(c.call, c.on), c.disk) << startup::systemCallName(c.call) << " on " << c.on;
}

TEST(GuiLoopWatchdog, TheProgramsOwnWaitsOnTheDiskADeviceOrALockAreFaultsAndTheGraphicsLibrariesAreNot)
{
    struct Case {
        long call;
        const char* on;
        bool disk;           // as describeSleepingCall finds it
        const char* stack;   // innermost first
        WaitKind kind;
    };
    const Case cases[] = {
        // A std::mutex: the C library's lock, called from the program.
        {SYS_futex, "", false, "libc.so.6(pthread_mutex_lock)+0x90 Halvorn+0x41a2c0 Halvorn+0x3be010",
         WaitKind::programLock},
        // QSettings' file lock, a QMutex in Qt Core, taken by the program's code.
        {SYS_futex, "", false,
         "libc.so.6(syscall)+0x1d libQt5Core.so.5+0xbe2a1 libQt5Core.so.5(_ZN6QMutex4lockEv)+0x4b "
         "libQt5Core.so.5+0x1f6c30 libasan.so.8+0x4c1d2 Halvorn+0x52f001",
         WaitKind::programLock},
        // A lock of one of the program's own shared libraries behind the sanitizer's wrapper.
        {SYS_futex, "", false, "libc.so.6+0x8f0a0 libasan.so.8+0x9e1b0 libLumoraComms.so+0x2210",
         WaitKind::programLock},
        // The X display's lock and a reply awaited from the X server.
        {SYS_futex, "", false, "libc.so.6+0x8f0a0 libX11.so.6(XLockDisplay)+0x2c libQt5XcbQpa.so.5+0x61000",
         WaitKind::libraryLock},
        {SYS_futex, "", false,
         "libc.so.6(pthread_cond_wait)+0x20 libxcb.so.1+0xf1a2 libxcb.so.1(xcb_wait_for_reply)+0x5d "
         "libQt5XcbQpa.so.5+0x5e2f0 Halvorn+0x100",
         WaitKind::libraryLock},
        // A lock of Qt's own GUI module, taken while it flushes a window.
        {SYS_futex, "", false, "libc.so.6+0x1 libQt5Core.so.5(_ZN6QMutex4lockEv)+0x4b libQt5Gui.so.5+0x100 Halvorn+0x1",
         WaitKind::libraryLock},
        // A QML view's component loaded at once: the engine waits for its own type loader's thread.
        {SYS_futex, "", false,
         "libc.so.6(pthread_cond_wait)+0x1e8 libc.so.6+0x88360 "
         "libQt5Core.so.5(_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer)+0x11b libasan.so.8+0xc73bd "
         "libQt5Qml.so.5+0x328c45 libQt5Qml.so.5(_ZN14QQmlTypeLoader4loadEP12QQmlDataBlobNS_4ModeE)+0x41 "
         "libQt5QuickWidgets.so.5+0xd445 Halvorn+0x146b6ed",
         WaitKind::libraryLock},
        // Entered from the sanitizers' runtime: its allocator's own lock, whoever allocated.
        {SYS_futex, "", false, "libasan.so.8+0x4d8a9 Halvorn+0x28a27ca libQt5Core.so.5+0x3094e0",
         WaitKind::sanitizerLock},
        // Entered from no lock call: the stack does not tell whose wait it was.
        {SYS_futex, "", false,
         "libQt5Widgets.so.5+0x174c38 libQt5Widgets.so.5(_ZN7QWidget5eventEP6QEvent)+0x468 Halvorn+0xc9228b",
         WaitKind::other},
        {SYS_futex, "", false, "Halvorn+0x3e23d0b Halvorn+0x277113e libQt5Core.so.5+0x115", WaitKind::other},
        // Boost's condition, waited on by the program.
        {SYS_futex, "", false, "libc.so.6+0x1 libboost_thread.so.1.74.0+0x2 Halvorn+0x3", WaitKind::programLock},
        // The frame waiting for llvmpipe's threads, with the program's code further out.
        {SYS_futex, "", false, "libc.so.6+0x8f0a0 swrast_dri.so+0x6a2b10 libGLX_mesa.so.0+0x3c000 Halvorn+0x9000",
         WaitKind::rasteriser},
        {SYS_ioctl, "/dev/dri/renderD128", false, "libc.so.6(ioctl)+0xb libdrm.so.2+0x7101 libgallium-0.so+0x11",
         WaitKind::rasteriser},
        // Nothing beyond the primitives, or no stack: whose lock is not known.
        {SYS_futex, "", false, "libc.so.6+0x8f0a0 libstdc++.so.6+0xd5a00", WaitKind::other},
        {SYS_futex, "", false, "", WaitKind::other},
        // The disk, whatever the stack holds.
        {SYS_write, "/r/ping-trace.txt", true, "libc.so.6(write)+0x10 swrast_dri.so+0x1", WaitKind::disk},
        {SYS_fdatasync, "/home/crew/.config/Vellmora/Halvorn.conf.Ab12", true, "", WaitKind::disk},
        // Mesa's own shader cache, read by the GL driver as it builds a program.
        {SYS_read, "/home/crew/.cache/mesa_shader_cache/79/f1e883e2f76f2c13", true,
         "libasan.so.8(malloc)+0x8f swrast_dri.so+0xb7285", WaitKind::rasteriser},
        // The desktop's cursor theme, read by the X cursor library as Qt shows the busy cursor.
        {SYS_read, "/usr/share/icons/Adwaita/cursors/left_ptr_watch", true,
         "libc.so.6(read)+0x12 libXcursor.so.1+0x4f21 libqxcb.so+0x7d1", WaitKind::libraryFile},
        {SYS_openat, "/home/crew/.icons/default/cursors/watch", true, "", WaitKind::libraryFile},
        // A file of the program's own named like an icon is the program's.
        {SYS_read, "/home/crew/data/icons/boat.png", true, "libc.so.6(read)+0x12 Halvorn+0x77", WaitKind::disk},
        // A serial line or another device file read by the program.
        {SYS_read, "/dev/pts/7", false, "libc.so.6(read)+0x12 Halvorn+0x77", WaitKind::device},
        {SYS_ioctl, "/dev/ttyUSB0", false, "", WaitKind::device},
        // Sockets, pipes and sleeps are reported, not failed.
        {SYS_read, "socket:[77]", false, "libc.so.6(read)+0x12 Halvorn+0x77", WaitKind::other},
        {SYS_nanosleep, "", false, "libc.so.6(nanosleep)+0x12 Halvorn+0x77", WaitKind::other},
    };
    for (const Case& c : cases) {
        const WaitKind kind = startup::kindOfWait(c.call, startup::SleepingCall {c.on, c.disk}, c.stack);
        EXPECT_EQ(kind, c.kind) << startup::systemCallName(c.call) << " on '" << c.on << "', stack " << c.stack;
        const bool fault = c.kind == WaitKind::disk || c.kind == WaitKind::device || c.kind == WaitKind::programLock;
        EXPECT_EQ(startup::isFault(kind), fault) << startup::phraseOf(kind) << ", stack " << c.stack;
    }
}

// Work on the GUI thread away from its loop, longer than the stretch limit,
// is one stretch, with the time it ran and the stack it was seen in most:
// the test's own code.
TEST(GuiLoopWatchdog, AStretchOfWorkLongerThanTheLimitIsToldWithTheStackItRanIn)
{
    GuiWatchLimits limits = testLimits();
    limits.stall = 2s;
    limits.workStretch = 150ms;
    GuiLoopWatchdog watchdog(limits);
    ASSERT_GE(afterAnswers(watchdog, 10).probesAnswered, 10u);
    const std::size_t idleStretches = watchdog.report().workStretches.size();

    busy();
    // Told once the thread is back in its loop.
    ASSERT_TRUE(loopUntil([&] { return watchdog.report().workStretches.size() > idleStretches; }));
    const GuiWatchReport report = watchdog.report();
    const startup::WorkStretch& stretch = report.workStretches.back();
    EXPECT_GE(stretch.length, kKeptAway / 2) << startup::describe(stretch);
    EXPECT_LE(stretch.length, kKeptAway + 2s) << startup::describe(stretch);
    EXPECT_GT(stretch.onProcessor.count(), 0) << startup::describe(stretch);
    EXPECT_LE(stretch.onProcessor, stretch.length + 50ms) << startup::describe(stretch);
    ASSERT_GT(stretch.samples, 0) << startup::describe(stretch);
    EXPECT_GE(stretch.stackSamples, 1);
    EXPECT_LE(stretch.stackSamples, stretch.samples);
    EXPECT_NE(stretch.stack.find("mainwindow_gui_watchdog_tests"), std::string::npos) << stretch.stack;

}

// A GUI thread sharing its one processor with another busy thread spends
// part of its stretch ready to run but waiting: told apart from its run time.
TEST(GuiLoopWatchdog, AStretchTellsItsWaitForAProcessorApartFromItsRunTime)
{
    GuiWatchLimits limits = testLimits();
    limits.stall = 2s;
    limits.workStretch = 150ms;
    GuiLoopWatchdog watchdog(limits);   // its thread keeps every processor
    ASSERT_GE(afterAnswers(watchdog, 10).probesAnswered, 10u);
    const std::size_t idleStretches = watchdog.report().workStretches.size();

    cpu_set_t everyProcessor;
    ASSERT_EQ(::sched_getaffinity(0, sizeof everyProcessor, &everyProcessor), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    std::atomic<bool> stop {false};
    std::thread rival([&] {   // made after the pinning: it shares the one processor
        volatile unsigned long spin = 0;
        while (!stop.load(std::memory_order_relaxed))
            spin = spin + 1;
    });
    busy();
    stop = true;
    rival.join();
    ASSERT_EQ(::sched_setaffinity(0, sizeof everyProcessor, &everyProcessor), 0);

    ASSERT_TRUE(loopUntil([&] { return watchdog.report().workStretches.size() > idleStretches; }));
    const startup::WorkStretch stretch = watchdog.report().workStretches.back();
    EXPECT_GE(stretch.waitingForProcessor, kKeptAway / 4) << startup::describe(stretch);
    EXPECT_LE(stretch.onProcessor + stretch.waitingForProcessor, stretch.length + 50ms) << startup::describe(stretch);
    EXPECT_NE(startup::describe(stretch).find(" ms waiting for one)"), std::string::npos) << startup::describe(stretch);
}

TEST(GuiLoopWatchdog, WorkStretchesAreNotWatchedUnlessAsked)
{
    GuiLoopWatchdog watchdog(testLimits());
    ASSERT_GE(afterAnswers(watchdog, 3).probesAnswered, 3u);
    busy();
    const GuiWatchReport report = afterAnswers(watchdog, 3);
    EXPECT_GE(report.stalls, 1u);
    EXPECT_TRUE(report.workStretches.empty());
}

TEST(GuiLoopWatchdog, TheEnvironmentGivesThePeriodAndStallLimitOrNothing)
{
    struct Case {
        const char* value;
        bool on;
        long period, stall, stretch;
    };
    const Case cases[] = {{"100", true, 100, 1000, 0},   {"100,500", true, 100, 500, 0},
                          {"20,60,50", true, 20, 60, 50}, {"", false, 0, 0, 0},
                          {"fast", false, 0, 0, 0},       {"0", false, 0, 0, 0},
                          {"100,-5", false, 0, 0, 0},     {"20,60,x", false, 0, 0, 0}};
    for (const Case& c : cases) {
        qputenv("HALVORN_GUI_WATCHDOG", c.value);
        const auto limits = GuiLoopWatchdog::limitsFromEnvironment();
        ASSERT_EQ(bool(limits), c.on) << c.value;
        if (limits) {
            EXPECT_EQ(limits->probePeriod.count(), c.period) << c.value;
            EXPECT_EQ(limits->stall.count(), c.stall) << c.value;
            EXPECT_EQ(limits->workStretch.count(), c.stretch) << c.value;
        }
    }
    qunsetenv("HALVORN_GUI_WATCHDOG");
}

} // namespace
