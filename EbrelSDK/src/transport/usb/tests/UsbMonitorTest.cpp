/*
 * Runs a UsbMonitor against a scripted port probe and injected device events, and checks the
 * reports its callback receives through a ReportRecorder. A typical test sets the list the probe
 * will return, starts the monitor, waits for report 0, an initial arrival report, then injects
 * events or marks ports and compares the later reports by index. Reports come from another thread,
 * so tests wait for the ones they expect and sleep for a while where they check that no more come.
 * Probe call counts tell a report made from a new probe from one made from the list the monitor
 * kept.
 */
#include "FakeDeviceEvents.h"
#include "ReportRecorder.h"
#include "tests/LogRecorder.h"
#include "usb/UsbMonitor.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <thread>

using namespace std::chrono_literals;
using rdx::DeviceEvent;
using rdx::UsbMonitor;
using usbtest::FakeDeviceEvents;
using usbtest::Report;
using usbtest::ReportRecorder;

namespace {

// Limit for waits that are expected to succeed; it is not a delay that paces a test.
constexpr auto ReportTimeout = 10s;

// Stands in for the COM port probe: returns the list the test set and
// counts how often it was asked. Can be made to block until released.
class ScriptedProbe {
public:
    // The returned function captures this, so the ScriptedProbe must outlive the monitor that was
    // given it.
    UsbMonitor::PortProber prober()
    {
        return [this](const std::function<bool()>& keepProbing) {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_calls;
            // Wakes waitForCalls, which can therefore see this call while it is still held in the
            // loop below.
            m_changed.notify_all();
            // Waiting gives up the mutex, so release and setPorts can run meanwhile. The 5 ms
            // limit makes the loop ask keepProbing again even if nobody notifies, which is how a
            // stop ends a probe that is never released.
            while (m_blocked && keepProbing())
                m_changed.wait_for(lock, 5ms);
            // Read after the block ends, so a list set during the block is the one returned. A
            // probe cut short by keepProbing returns its list too; dropping it is up to the
            // monitor.
            return m_ports;
        };
    }
    void setPorts(UsbPortList ports)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ports = std::move(ports);
    }
    int calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void block()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_blocked = true;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_blocked = false;
        m_changed.notify_all();
    }
    bool waitForCalls(int count, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Calls made before this wait began count as well, so a test cannot miss one by asking
        // late. The result is false only if the count is still too low at the timeout.
        return m_changed.wait_for(lock, timeout, [&] { return m_calls >= count; });
    }

private:
    // Guards all the fields below; mutable so that calls() can lock it while const.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    UsbPortList m_ports;
    // Counts from construction and is never reset, so tests compare it with an earlier reading or
    // expect the total.
    int m_calls = 0;
    bool m_blocked = false;
};

// A probe whose n-th call lists port n alone, so each report shows which probe it carries.
UsbMonitor::PortProber countingProbe(std::atomic<int>& calls)
{
    // The counter is held by reference and must be declared before the monitor that uses this
    // probe. Calls 1, 2 and 3 return the lists {1}, {2} and {3}, each port not in use.
    return [&calls](const std::function<bool()>&) {
        const int call = ++calls;
        return UsbPortList { { call, false } };
    };
}

// Accepting report 0 ends the initial series, so each later report in such a test comes from an
// event or a mark. The index is ignored: later reports are accepted too.
bool acceptFirst(std::size_t) { return true; }

// The event source and the probe are fixture members while monitors are locals of the test body,
// so a monitor is destroyed before the objects it refers to.
class UsbMonitorTest : public ::testing::Test {
protected:
    std::unique_ptr<UsbMonitor> makeMonitor(std::chrono::milliseconds interval)
    {
        return std::make_unique<UsbMonitor>(events.factory(), probe.prober(), interval);
    }
    // A started monitor whose callback accepted its first initial report.
    void startPastInitialReports(UsbMonitor& monitor, ReportRecorder& recorder)
    {
        // The recorder has to answer true to index 0, or further initial reports would mix with
        // those the test counts. It must also be declared before the monitor, so that the monitor
        // goes first.
        monitor.start(recorder.callback());
        ASSERT_TRUE(recorder.waitForReports(1, ReportTimeout));
        ASSERT_EQ(recorder.reports()[0].status, Arrival);
    }

    FakeDeviceEvents events;
    ScriptedProbe probe;
};

struct InitialReportCase {
    const char* name;
    int acceptAt;        // index of the first report answered true, -1 for never
    // Reports due in total: acceptAt + 1, or nine if none is accepted.
    std::size_t expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes.
void PrintTo(const InitialReportCase& c, std::ostream* out)
{
    *out << c.name;
}

class UsbMonitorInitialReportsTest : public ::testing::TestWithParam<InitialReportCase> {
};

TEST_P(UsbMonitorInitialReportsTest, ComeUntilAcceptedAtMostNineTimesPacedByTheInterval)
{
    const InitialReportCase& c = GetParam();
    constexpr auto interval = 40ms;
    FakeDeviceEvents events;
    std::atomic<int> probes { 0 };
    // The cast keeps the comparison signed, so an acceptAt of -1 matches no index and every report
    // is declined.
    ReportRecorder recorder([&c](std::size_t index) { return static_cast<int>(index) == c.acceptAt; });
    UsbMonitor monitor(events.factory(), countingProbe(probes), interval);

    const auto started = std::chrono::steady_clock::now();
    monitor.start(recorder.callback());
    ASSERT_TRUE(recorder.waitForReports(c.expected, ReportTimeout));
    // Six more intervals, 240 ms, give a surplus report time to arrive before the count is
    // checked.
    std::this_thread::sleep_for(interval * 6);

    const std::vector<Report> reports = recorder.reports();
    ASSERT_EQ(reports.size(), c.expected);
    // One probe for each report, and none after the last.
    EXPECT_EQ(probes.load(), static_cast<int>(c.expected));
    auto previous = started;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].type, ComPort);
        EXPECT_EQ(reports[i].status, Arrival);
        // Report i must carry probe i + 1: report 3 lists port 4. A list kept from an earlier
        // probe would fail here.
        const UsbPortList freshProbe { { static_cast<int32_t>(i + 1), false } };
        EXPECT_EQ(reports[i].ports, freshProbe);
        // The first gap is measured from before the start, so report 0 must also come a full
        // interval later. Only the lower bound is checked, because a busy machine may delay a
        // report.
        EXPECT_GE(reports[i].at - previous, interval);
        previous = reports[i].at;
    }
    // The end of the initial series, accepted or not, does not end the monitoring.
    EXPECT_TRUE(monitor.isMonitoring());
}

// The names become test name suffixes, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Answers, UsbMonitorInitialReportsTest,
                         ::testing::Values(InitialReportCase { "AcceptedAtOnce", 0, 1 },
                                           InitialReportCase { "AcceptedAtFourth", 3, 4 },
                                           InitialReportCase { "AcceptedAtNinth", 8, 9 },
                                           InitialReportCase { "NeverAccepted", -1, 9 }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbMonitorTest, StopDuringTheFirstWaitEndsAtOnceWithoutAReport)
{
    // Long enough that the stop falls into the first wait. A stop that sat the wait out would take
    // nearly 10 s, well above the 5 s allowed below.
    constexpr auto interval = 10s;
    ReportRecorder recorder;
    auto monitor = makeMonitor(interval);
    monitor->start(recorder.callback());
    // Gives the monitor's thread time to reach its wait.
    std::this_thread::sleep_for(50ms);

    const auto before = std::chrono::steady_clock::now();
    monitor->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, interval / 2);
    EXPECT_EQ(recorder.count(), 0u);
    EXPECT_EQ(probe.calls(), 0);
    EXPECT_FALSE(monitor->isMonitoring());
    // The event source is already destroyed when stop returns.
    EXPECT_EQ(events.liveSources(), 0);
}

TEST_F(UsbMonitorTest, StopBetweenInitialReportsGivesNoFurtherReport)
{
    constexpr auto interval = 100ms;
    ReportRecorder recorder;
    auto monitor = makeMonitor(interval);
    monitor->start(recorder.callback());
    ASSERT_TRUE(recorder.waitForReports(1, ReportTimeout));

    monitor->stop();
    // Five intervals are time enough for another initial report to show up if the stop had not
    // ended the series.
    std::this_thread::sleep_for(interval * 5);
    EXPECT_EQ(recorder.count(), 1u);
    EXPECT_FALSE(monitor->isMonitoring());
}

TEST_F(UsbMonitorTest, DeviceEventsAreReportedWithAFreshProbe)
{
    struct Case {
        DeviceEvent event;
        UsbPortList ports;
    };
    // Each list differs from the one before, so a stale list is noticed. Port 9 goes from in use
    // to free by the probe's word alone, and the last case shows that an empty list is reported
    // too.
    const std::vector<Case> cases {
        { { ComPort, Arrival }, { { 3, false } } },
        { { ComPort, Arrival }, { { 3, false }, { 9, true } } },
        { { ComPort, Removal }, { { 9, true } } },
        { { UsbDevice, Arrival }, { { 9, false }, { 41, false } } },
        { { UsbDevice, Removal }, {} },
    };
    ReportRecorder recorder(acceptFirst);
    auto monitor = makeMonitor(10ms);
    probe.setPorts({ { 1, false } });
    startPastInitialReports(*monitor, recorder);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Read before the event, so the difference at the end counts just the probe this event
        // causes.
        const int probesBefore = probe.calls();
        // The list must be in place before the event is injected, because the monitor may probe at
        // once on its own thread.
        probe.setPorts(cases[i].ports);
        events.inject(cases[i].event);
        // Report 0 is the initial one, so case i gives report i + 1 and brings the count to i + 2.
        ASSERT_TRUE(recorder.waitForReports(i + 2, ReportTimeout));
        const Report report = recorder.reports()[i + 1];
        EXPECT_EQ(report.type, cases[i].event.type);
        EXPECT_EQ(report.status, cases[i].event.status);
        EXPECT_EQ(report.ports, cases[i].ports);
        EXPECT_EQ(probe.calls(), probesBefore + 1);
    }
}

TEST_F(UsbMonitorTest, EventsInjectedTogetherGiveOneReportEach)
{
    ReportRecorder recorder(acceptFirst);
    auto monitor = makeMonitor(10ms);
    startPastInitialReports(*monitor, recorder);

    // Three different events with no wait between them: the monitor may neither merge them nor
    // change their order.
    const std::vector<DeviceEvent> burst { { UsbDevice, Arrival }, { ComPort, Arrival }, { ComPort, Removal } };
    for (const DeviceEvent& event : burst)
        events.inject(event);
    ASSERT_TRUE(recorder.waitForReports(1 + burst.size(), ReportTimeout));
    // Leaves time for a surplus report before the exact count is checked.
    std::this_thread::sleep_for(50ms);
    const std::vector<Report> reports = recorder.reports();
    ASSERT_EQ(reports.size(), 1 + burst.size());
    for (std::size_t i = 0; i < burst.size(); ++i) {
        EXPECT_EQ(reports[i + 1].type, burst[i].type);
        EXPECT_EQ(reports[i + 1].status, burst[i].status);
    }
}

TEST_F(UsbMonitorTest, MarkPortInUseSetsTheListedPortAndReportsWithoutProbing)
{
    struct Case {
        int32_t port;
        bool inUse;
        UsbPortList expected;
    };
    // The cases build on each other: each starts from the list the one before it left, so their
    // order matters. The first turns port 7 on in the starting list, and the second turns port 12
    // off while 7 stays on.
    const std::vector<Case> cases {
        { 7, true, { { 3, false }, { 7, true }, { 12, true } } },
        { 12, false, { { 3, false }, { 7, true }, { 12, false } } },
        { 5, true, { { 3, false }, { 7, true }, { 12, false } } },     // not listed: no change, still reported
        { 7, false, { { 3, false }, { 7, false }, { 12, false } } },
        { 3, false, { { 3, false }, { 7, false }, { 12, false } } },   // already so
    };
    ReportRecorder recorder(acceptFirst);
    auto monitor = makeMonitor(10ms);
    probe.setPorts({ { 3, false }, { 7, false }, { 12, true } });
    startPastInitialReports(*monitor, recorder);
    // Read once the initial series is over; the same number at the end shows that no mark led to a
    // probe.
    const int probesAfterStart = probe.calls();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        monitor->markPortInUse(cases[i].port, cases[i].inUse);
        ASSERT_TRUE(recorder.waitForReports(i + 2, ReportTimeout));
        // Exactly one more report for each mark, even when the list did not change.
        ASSERT_EQ(recorder.count(), i + 2);
        const Report report = recorder.reports().back();
        // A mark is reported with the type UsbDevice for every port; the status is what tells it
        // from a device event.
        EXPECT_EQ(report.type, UsbDevice);
        EXPECT_EQ(report.status, InUseChanged);
        EXPECT_EQ(report.ports, cases[i].expected);
    }
    EXPECT_EQ(probe.calls(), probesAfterStart);
}

TEST_F(UsbMonitorTest, NotifyWithoutProbeReportsTheKeptListAndTheAnswer)
{
    bool answer = true;
    // Index 0 is accepted whatever answer holds, which ends the initial series. After that the
    // variable, captured by reference, decides what the callback returns.
    ReportRecorder recorder([&answer](std::size_t index) { return index == 0 || answer; });
    auto monitor = makeMonitor(10ms);
    probe.setPorts({ { 4, true } });
    startPastInitialReports(*monitor, recorder);
    const int probes = probe.calls();

    // With false as last argument the kept list is reported. The result is the callback's own
    // answer, so the report has been made when the call returns and the count below needs no wait.
    EXPECT_TRUE(monitor->notifyUsbDevice(UsbDevice, Removal, false));
    answer = false;
    EXPECT_FALSE(monitor->notifyUsbDevice(ComPort, Arrival, false));
    EXPECT_EQ(probe.calls(), probes);
    const std::vector<Report> reports = recorder.reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1].ports, (UsbPortList { { 4, true } }));
    EXPECT_EQ(reports[2].type, ComPort);
}

TEST_F(UsbMonitorTest, WithoutAMonitorNothingIsReportedOrProbed)
{
    // The monitor is created but never started, so there is no callback to report to, and even a
    // call that asks for a probe makes none.
    auto monitor = makeMonitor(10ms);
    EXPECT_FALSE(monitor->notifyUsbDevice(ComPort, Arrival, true));
    monitor->markPortInUse(3, true);
    EXPECT_EQ(probe.calls(), 0);
    EXPECT_FALSE(monitor->isMonitoring());
}

TEST_F(UsbMonitorTest, StartingTwiceKeepsTheFirstCallback)
{
    ReportRecorder first(acceptFirst);
    ReportRecorder second(acceptFirst);
    auto monitor = makeMonitor(20ms);
    monitor->start(first.callback());
    // Has no effect while the first run is active: its callback is dropped and no second event
    // source is created.
    monitor->start(second.callback());
    ASSERT_TRUE(first.waitForReports(1, ReportTimeout));

    events.inject({ ComPort, Arrival });
    monitor->markPortInUse(1, true);
    // Three reports: the initial one, the event's and the mark's.
    ASSERT_TRUE(first.waitForReports(3, ReportTimeout));
    EXPECT_EQ(second.count(), 0u);
    EXPECT_EQ(events.createdSources(), 1);
}

TEST_F(UsbMonitorTest, StopThenStartGivesAWorkingMonitorWithTheNewCallback)
{
    ReportRecorder first(acceptFirst);
    ReportRecorder second(acceptFirst);
    auto monitor = makeMonitor(20ms);
    startPastInitialReports(*monitor, first);
    monitor->stop();
    EXPECT_FALSE(monitor->isMonitoring());
    EXPECT_EQ(events.liveSources(), 0);

    // Set before the restart, so the second run's first probe lists port 6. The mark below needs
    // that, since it changes only a listed port.
    probe.setPorts({ { 6, false } });
    monitor->start(second.callback());
    ASSERT_TRUE(second.waitForReports(1, ReportTimeout));
    events.inject({ UsbDevice, Arrival });
    // Waiting here before the mark fixes the order, so report 1 is the event's and report 2 the
    // mark's.
    ASSERT_TRUE(second.waitForReports(2, ReportTimeout));
    monitor->markPortInUse(6, true);
    ASSERT_TRUE(second.waitForReports(3, ReportTimeout));

    const std::vector<Report> reports = second.reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1].type, UsbDevice);
    EXPECT_EQ(reports[2].ports, (UsbPortList { { 6, true } }));
    EXPECT_EQ(first.count(), 1u);
    // Each run creates its own event source; only the second is still alive.
    EXPECT_EQ(events.createdSources(), 2);
    EXPECT_EQ(events.liveSources(), 1);
}

TEST_F(UsbMonitorTest, NoReportReachesTheCallbackOnceStopHasReturned)
{
    // One promise tells the test that the callback has been entered, the other lets the callback
    // go on.
    std::promise<void> inFirstReport;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ReportRecorder recorder([&](std::size_t index) {
        // Only the first report may touch the promise, because a second set_value would throw.
        if (index == 0) {
            inFirstReport.set_value();
            released.wait();
        }
        return false;
    });
    auto monitor = makeMonitor(10ms);
    monitor->start(recorder.callback());
    inFirstReport.get_future().wait();

    // Runs on another thread because it blocks until the report is done, and this thread is the
    // one that has to release that report.
    auto stopped = std::async(std::launch::async, [&] { monitor->stop(); });
    // The stop waits for the report under way before it discards the callback.
    EXPECT_EQ(stopped.wait_for(100ms), std::future_status::timeout);
    release.set_value();
    stopped.get();

    // Each way to cause a report is tried after the stop: a mark, a device event and a direct
    // notification.
    monitor->markPortInUse(1, true);
    events.inject({ ComPort, Arrival });
    EXPECT_FALSE(monitor->notifyUsbDevice(ComPort, Arrival, false));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(recorder.count(), 1u);
}

TEST_F(UsbMonitorTest, PortInUseReportsDoNotWaitForARunningProbe)
{
    ReportRecorder recorder;
    auto monitor = makeMonitor(10ms);
    probe.setPorts({ { 2, false } });
    // Blocked before the start, so the very first probe is caught.
    probe.block();
    monitor->start(recorder.callback());
    ASSERT_TRUE(probe.waitForCalls(1, ReportTimeout));

    // Run as a task with a time limit, so a mark that did wait for the probe would fail a check
    // instead of hanging the test.
    auto marked = std::async(std::launch::async, [&] { monitor->markPortInUse(2, true); });
    const bool markedDuringProbe = marked.wait_for(ReportTimeout) == std::future_status::ready;
    // Released before any assertion can return: the future from std::async waits for its task when
    // destroyed, and that task might itself be waiting for the probe.
    probe.release();
    marked.get();
    ASSERT_TRUE(markedDuringProbe);

    // The in-use report follows the probe's and carries the list as it then stands.
    ASSERT_TRUE(recorder.waitForReports(2, ReportTimeout));
    const std::vector<Report> reports = recorder.reports();
    EXPECT_EQ(reports[0].status, Arrival);
    EXPECT_EQ(reports[0].ports, (UsbPortList { { 2, false } }));
    EXPECT_EQ(reports[1].status, InUseChanged);
    // The port was marked before the first probe had delivered its list, so the mark leaves no
    // trace and port 2 still shows as free.
    EXPECT_EQ(reports[1].ports, (UsbPortList { { 2, false } }));
}

// The HAL marks ports in use on the thread that carries all its traffic: a
// callback that takes its time (the host's handler) must not hold it up, and
// must not run on it.
TEST_F(UsbMonitorTest, MarkingAPortInUseNeverWaitsForNorRunsTheCallback)
{
    std::promise<void> releaseCallback;
    std::shared_future<void> released = releaseCallback.get_future().share();
    std::atomic<bool> blocking { false };
    // Guards callbackThreads, which is filled inside the callback and read by the test thread.
    std::mutex threadsMutex;
    std::vector<std::thread::id> callbackThreads;
    ReportRecorder recorder([&](std::size_t index) {
        {
            std::lock_guard<std::mutex> lock(threadsMutex);
            callbackThreads.push_back(std::this_thread::get_id());
        }
        // Report 1 belongs to the first mark. Raising the flag inside the callback tells the
        // marking thread that the callback is now occupied.
        if (index == 1 && !blocking.exchange(true))
            released.wait();
        return index == 0;
    });
    auto monitor = makeMonitor(10ms);
    probe.setPorts({ { 1, false }, { 2, false } });
    startPastInitialReports(*monitor, recorder);

    std::thread::id markerThread;
    auto marked = std::async(std::launch::async, [&] {
        markerThread = std::this_thread::get_id();
        monitor->markPortInUse(1, true);   // its report blocks in the callback
        while (!blocking)
            std::this_thread::yield();
        monitor->markPortInUse(2, true);   // queued behind it, without waiting
    });
    const bool markedWhileBlocked = marked.wait_for(ReportTimeout) == std::future_status::ready;
    // Comes before the checks, so that a failure cannot leave the callback blocked for ever.
    releaseCallback.set_value();
    // Also orders the task's write to markerThread before the comparison below.
    marked.get();
    EXPECT_TRUE(markedWhileBlocked);

    ASSERT_TRUE(recorder.waitForReports(3, ReportTimeout));
    // The second mark was made while report 1 was held up, and its report carries both changes.
    EXPECT_EQ(recorder.reports()[2].ports, (UsbPortList { { 1, true }, { 2, true } }));
    std::lock_guard<std::mutex> lock(threadsMutex);
    for (const auto& id : callbackThreads)
        EXPECT_NE(id, markerThread);
}

TEST_F(UsbMonitorTest, StopCutsARunningProbeShortWithoutReportingIt)
{
    ReportRecorder recorder;
    auto monitor = makeMonitor(10ms);
    probe.setPorts({ { 2, false } });
    // Never released in this test, so the probe can end only because keepProbing turns false; that
    // the stop returns at all shows it does.
    probe.block();
    monitor->start(recorder.callback());
    ASSERT_TRUE(probe.waitForCalls(1, ReportTimeout));

    monitor->stop();
    // The cut-short probe still returned port 2, and the monitor must not report it.
    EXPECT_EQ(recorder.count(), 0u);
    EXPECT_FALSE(monitor->isMonitoring());
}

TEST_F(UsbMonitorTest, TheCallbackNeverRunsOnTwoThreadsAtOnce)
{
    constexpr int rounds = 40;
    // The short sleep keeps each call open long enough for an overlap to be noticed.
    ReportRecorder recorder([](std::size_t index) {
        std::this_thread::sleep_for(1ms);
        return index == 0;
    });
    auto monitor = makeMonitor(10ms);
    probe.setPorts({ { 1, false }, { 2, false } });
    startPastInitialReports(*monitor, recorder);

    std::thread marker([&] {
        // Runs alongside the event loop below, switching between ports 1 and 2 and setting in use
        // on every third round.
        for (int i = 0; i < rounds; ++i)
            monitor->markPortInUse(1 + i % 2, i % 3 == 0);
    });
    for (int i = 0; i < rounds; ++i)
        events.inject({ i % 2 ? ComPort : UsbDevice, Arrival });
    // Joined before the assertion, because destroying a joinable std::thread ends the program.
    marker.join();
    // 1 + 2 * 40 = 81 reports: the initial one, one for each mark and one for each event.
    ASSERT_TRUE(recorder.waitForReports(1 + 2 * rounds, ReportTimeout));
    EXPECT_EQ(recorder.mostCallsAtOnce(), 1);
}

TEST_F(UsbMonitorTest, WithoutAnEventSourceTheInitialReportsComeAndTheMonitorEnds)
{
    // Created before the monitor starts, so the warning is caught.
    haltest::LogRecorder log;
    std::atomic<int> probes { 0 };
    UsbMonitor monitor([] { return std::unique_ptr<rdx::DeviceEventSource>(); }, countingProbe(probes), 10ms);
    // Declines report 0 and accepts report 1, which shows that the initial series still follows
    // the answers when there is no event source.
    ReportRecorder first([](std::size_t index) { return index == 1; });
    monitor.start(first.callback());
    ASSERT_TRUE(first.waitForReports(2, ReportTimeout));

    const auto deadline = std::chrono::steady_clock::now() + ReportTimeout;
    // The monitor ends by itself some time after the accepted report, so the state is polled up to
    // a deadline.
    while (monitor.isMonitoring() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(monitor.isMonitoring());
    EXPECT_EQ(log.messages(logger::Severity::warning),
              (std::vector<std::string> { "USB monitor: cannot watch device events; only the initial reports are made" }));
    monitor.markPortInUse(1, true);
    EXPECT_EQ(first.count(), 2u);

    ReportRecorder second(acceptFirst);
    // A monitor that has ended by itself can be started again without a stop.
    monitor.start(second.callback());
    ASSERT_TRUE(second.waitForReports(1, ReportTimeout));
    // Port 3 means the third probe: the first run used calls 1 and 2.
    EXPECT_EQ(second.reports()[0].ports, (UsbPortList { { 3, false } }));
    // The recorder goes before the monitor: the monitor's thread must be done with it.
    monitor.stop();
}

TEST_F(UsbMonitorTest, AnEmptyCallbackIsNeverCalledAndNothingIsProbed)
{
    auto monitor = makeMonitor(10ms);
    monitor->start(HalDeviceCallback());
    events.inject({ ComPort, Arrival });
    monitor->markPortInUse(1, true);
    // Fifteen intervals, ample time for an initial probe to show up.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(probe.calls(), 0);
    monitor->stop();
    EXPECT_EQ(events.liveSources(), 0);
}

} // namespace
