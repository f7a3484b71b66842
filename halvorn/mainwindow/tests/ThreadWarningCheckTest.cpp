// The window tests' check of objects touched from a thread not their own:
// Qt's warning of a timer stopped by an object's destruction on another
// thread, or started from another thread, fails the running test; an object
// that lives and dies on its own thread does not, nor does anything once the
// check is gone.
#include "mainwindow/tests/support/ThreadWarningCheck.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using guitest::ThreadWarningCheck;

// A timer running on a worker thread of its own, an hour from firing: what
// another thread does to it cannot make it fire on a freed object before the
// worker, and its dispatcher with it, ends.
class TimerOnAWorker {
public:
    TimerOnAWorker()
    {
        m_worker.start();
        m_anchor.moveToThread(&m_worker);
        QMetaObject::invokeMethod(
            &m_anchor,
            [this] {
                timer = new QTimer;
                timer->start(3600 * 1000);
            },
            Qt::BlockingQueuedConnection);
    }
    ~TimerOnAWorker()
    {
        if (timer)
            QMetaObject::invokeMethod(&m_anchor, [this] { delete timer; }, Qt::BlockingQueuedConnection);
        m_worker.quit();
        m_worker.wait();
    }
    TimerOnAWorker(const TimerOnAWorker&) = delete;
    TimerOnAWorker& operator=(const TimerOnAWorker&) = delete;

    QTimer* timer = nullptr;

private:
    QThread m_worker;
    QObject m_anchor;   // on the worker: queued calls to it run there
};

struct Touch {
    const char* what;
    std::function<void(TimerOnAWorker&)> fromThisThread;
    std::vector<const char*> phrases;   // of the warnings Qt gives, in order
};

class ThreadWarnings : public ::testing::TestWithParam<Touch> {};

TEST_P(ThreadWarnings, FailTheTestThatMadeThem)
{
    const Touch& touch = GetParam();
    ThreadWarningCheck check;
    TimerOnAWorker worker;
    ASSERT_NE(worker.timer, nullptr);
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        touch.fromThisThread(worker);
    }
    ASSERT_EQ(failures.size(), int(touch.phrases.size()));
    ASSERT_EQ(check.warnings().size(), touch.phrases.size());
    for (std::size_t n = 0; n < touch.phrases.size(); ++n) {
        const ::testing::TestPartResult& failure = failures.GetTestPartResult(int(n));
        EXPECT_TRUE(failure.nonfatally_failed());
        EXPECT_NE(std::string(failure.message()).find(touch.phrases[n]), std::string::npos) << failure.message();
        EXPECT_NE(check.warnings()[n].find(touch.phrases[n]), std::string::npos) << check.warnings()[n];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Touches, ThreadWarnings,
    ::testing::Values(Touch {"destroyed",
                             [](TimerOnAWorker& w) {
                                 delete w.timer;
                                 w.timer = nullptr;
                             },
                             {"QObject::killTimer: Timers cannot be stopped from another thread",
                              "QObject::~QObject: Timers cannot be stopped from another thread"}},
                      Touch {"stopped", [](TimerOnAWorker& w) { w.timer->stop(); },
                             {"Timers cannot be stopped from another thread"}},
                      Touch {"started", [](TimerOnAWorker& w) { w.timer->start(1000); },
                             {"Timers cannot be stopped from another thread",
                              "Timers cannot be started from another thread"}}),
    [](const ::testing::TestParamInfo<Touch>& info) { return std::string(info.param.what); });

TEST(ThreadWarningsOnTheirOwnThread, AreNotFaults)
{
    ThreadWarningCheck check;
    {
        TimerOnAWorker worker;   // made, run and destroyed on the worker
        ASSERT_NE(worker.timer, nullptr);
    }
    QTimer here;
    here.start(3600 * 1000);
    here.stop();
    EXPECT_TRUE(check.warnings().empty());
}

TEST(ThreadWarningsAfterTheCheck, AreNotTheTestsFailures)
{
    { ThreadWarningCheck gone; }
    TimerOnAWorker worker;
    ASSERT_NE(worker.timer, nullptr);
    worker.timer->stop();   // Qt warns; no check is there to fail the test
    SUCCEED();
}

} // namespace
