// The window tests' check of the GUI thread's waits over the real window: a
// wait on a worker's mutex run by the window's event loop is found and named,
// the same wait in the test's own code between turns of the loop is not.
#include "mainwindow/MainWindow.h"

#include "application/testsupport/SettingsSandbox.h"
#include "mainwindow/startup/WaitKind.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr auto kHeld = 100ms;   // how long the worker keeps its mutex once the GUI thread waits for it

// Whether `thread` of this process sleeps in a futex now.
bool inAFutex(pid_t thread)
{
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long call = -1;
    return in >> call && call == SYS_futex;
}

// A worker holding a mutex: taken when it is made, kept until the GUI
// thread, once `waiting` says it is about to take it too, has slept for it
// for kHeld.
class HeldMutex {
public:
    explicit HeldMutex(pid_t guiThread)
    {
        std::promise<void> held;
        m_worker = std::thread([this, guiThread, &held] {
            std::lock_guard<std::mutex> lock(mutex);
            held.set_value();
            while (!waiting.load() || !inAFutex(guiThread))
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(kHeld);
        });
        held.get_future().wait();
    }
    ~HeldMutex() { m_worker.join(); }
    HeldMutex(const HeldMutex&) = delete;
    HeldMutex& operator=(const HeldMutex&) = delete;

    // On the GUI thread: waits for the worker's mutex.
    void takeAfterTheWorker()
    {
        waiting.store(true);
        std::lock_guard<std::mutex> lock(mutex);
    }

    std::mutex mutex;
    std::atomic<bool> waiting {false};

private:
    std::thread m_worker;
};

// Turns the loop until the check has told at least `atLeast` waits and has
// looked at the GUI thread since every wait that ended before the call: three
// probes answered from then on (a probe is posted only once the one before it
// is answered, and each look of the watchdog follows its probe's post).
std::vector<startup::BlockedWait> waitsTold(guitest::GuiWaitCheck& check, std::size_t atLeast)
{
    const std::uint64_t answered = check.report().probesAnswered;
    std::vector<startup::BlockedWait> waits;
    const QDeadlineTimer deadline(30000);
    while ((waits.size() < atLeast || check.report().probesAnswered < answered + 3) && !deadline.hasExpired()) {
        QTest::qWait(20);
        for (const startup::BlockedWait& wait : check.takeWaits())
            waits.push_back(wait);
    }
    return waits;
}

std::vector<startup::BlockedWait> faultsOf(const std::vector<startup::BlockedWait>& waits)
{
    std::vector<startup::BlockedWait> faults;
    for (const startup::BlockedWait& wait : waits)
        if (startup::isFault(wait.kind))
            faults.push_back(wait);
    return faults;
}

class GuiWaitCheckOnTheWindow : public ::testing::Test {
protected:
    apptest::SettingsSandbox sandbox;
    const pid_t guiThread = static_cast<pid_t>(::syscall(SYS_gettid));
};

TEST_F(GuiWaitCheckOnTheWindow, AWaitOnAWorkersMutexInTheWindowsLoopIsTheProgramsAndIsNamed)
{
    guitest::GuiWaitCheck check;
    MainWindow window(nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    check.takeWaits();   // the window's own start is the other window tests' to judge

    HeldMutex worker(guiThread);
    QMetaObject::invokeMethod(&window, [&worker] { worker.takeAfterTheWorker(); }, Qt::QueuedConnection);
    const std::vector<startup::BlockedWait> faults = faultsOf(waitsTold(check, 1));

    ASSERT_EQ(faults.size(), 1u);
    const startup::BlockedWait& wait = faults.front();
    EXPECT_EQ(wait.kind, startup::WaitKind::programLock) << startup::describe(wait);
    EXPECT_EQ(wait.call.rfind("futex", 0), 0u) << startup::describe(wait);
    EXPECT_GT(wait.length, guitest::GuiWaitCheck::limits().blocking) << startup::describe(wait);
    EXPECT_LE(wait.length, kHeld + 5s) << startup::describe(wait);
    // What the test's failure says: how long, whose, in what call, and where.
    const std::string told = startup::describe(wait);
    EXPECT_NE(told.find(" ms on a lock of the program in futex"), std::string::npos) << told;
    EXPECT_NE(told.find("code addresses on its stack: "), std::string::npos) << told;
    EXPECT_NE(told.find("mainwindow_tests"), std::string::npos) << told;
}

TEST_F(GuiWaitCheckOnTheWindow, TheSameWaitInTheTestsOwnCodeBetweenTurnsOfTheLoopIsNotCounted)
{
    guitest::GuiWaitCheck check;
    MainWindow window(nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    check.takeWaits();

    {
        HeldMutex worker(guiThread);
        worker.takeAfterTheWorker();
    }
    const std::vector<startup::BlockedWait> faults = faultsOf(waitsTold(check, 0));
    EXPECT_TRUE(faults.empty()) << "counted: " << startup::describe(faults.front());
}

} // namespace
