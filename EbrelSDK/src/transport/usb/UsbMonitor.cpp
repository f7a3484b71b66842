/*
 * Runs the monitor thread from start to stop. start() makes two eventfds and the thread; run()
 * makes the event source, sends the initial reports, then sleeps in poll until a device event, a
 * queued in-use change or a stop. Initial reports and device events go through notifyUsbDevice(),
 * which probes and replaces the shared port list, while markPortInUse() only edits that list and
 * raises the report event. Callback calls pass through deliver(), so closing the gate in
 * discardCallback() silences them all.
 */
#include "usb/UsbMonitor.h"

#include "common/SystemErrors.h"
#include "logger/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace rdx {

namespace {

enum class Woken { Stop, Report, Timeout };

// Waits for the stop event (first) or the report event until the timeout;
// a failed wait counts as a stop.
Woken waitForEvents(int stopEvent, int reportEvent, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Rounded up, so 0.4 ms left becomes a 1 ms wait; rounding down would give poll a zero
        // timeout and spin until the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait[2] = { { stopEvent, POLLIN, 0 }, { reportEvent, POLLIN, 0 } };
        const int ready = ::poll(wait, 2, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready > 0)
            return wait[0].revents != 0 ? Woken::Stop : Woken::Report;
        // With a timeout of 0 the events are still polled once before this returns.
        if (ready == 0 && left.count() <= 0)
            return Woken::Timeout;
        if (ready < 0 && errno != EINTR)
            return Woken::Stop;
    }
}

void signalEvent(int event)
{
    const uint64_t one = 1;
    const ssize_t written = ::write(event, &one, sizeof one);
    (void)written; // an eventfd write fails only when the counter would overflow
}

void clearEvent(int event)
{
    uint64_t count = 0;
    const ssize_t read = ::read(event, &count, sizeof count);
    (void)read; // non-blocking: nothing to read is fine
}

} // namespace

UsbMonitor::UsbMonitor(DeviceEventSourceFactory makeSource, PortProber probe,
                       std::chrono::milliseconds initialReportInterval)
    : m_makeSource(std::move(makeSource))
    , m_probe(std::move(probe))
    , m_initialReportInterval(initialReportInterval)
{
}

UsbMonitor::~UsbMonitor()
{
    stop();
}

void UsbMonitor::start(HalDeviceCallback onDevice)
{
    std::lock_guard<lmr::OrderedMutex> lifecycle(m_lifecycleMutex);
    if (m_threadActive)
        return;
    // A monitor that ended by itself leaves a joinable thread and two open descriptors. Assigning
    // a new thread over a joinable one would terminate the program.
    joinFinishedThread();

    const int stopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int reportEvent = stopEvent < 0 ? -1 : ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (reportEvent < 0) {
        const int reason = errno;   // before the logging call can change it
        SYS_LOG(error) << "USB monitor: cannot create its stop event: " << syserr::message(reason);
        if (stopEvent >= 0)
            ::close(stopEvent);
        return;
    }
    m_events = { stopEvent, reportEvent };
    m_delivery.reopen();
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_monitorMutex);
        m_callback = std::move(onDevice);
        m_reportEvent = reportEvent;
        m_inUseReports = 0;
    }
    // Both flags are set before the thread exists: set later, they could overwrite the false that
    // a quickly ending run() stores.
    m_running = true;
    m_threadActive = true;
    try {
        m_thread = std::thread(&UsbMonitor::run, this, m_events);
    } catch (const std::system_error& error) {
        SYS_LOG(error) << "USB monitor: cannot start its thread: " << error.what();
        m_running = false;
        m_threadActive = false;
        discardCallback();
        ::close(m_events.stop);
        ::close(m_events.report);
        m_events = { -1, -1 };
    }
}

void UsbMonitor::stop()
{
    std::lock_guard<lmr::OrderedMutex> lifecycle(m_lifecycleMutex);
    // Covers a monitor never started as well as a second stop, since a joined thread is no longer
    // joinable.
    if (!m_thread.joinable())
        return;
    // The flag makes a probe under way give up at its next port, and the event wakes a sleeping
    // poll. Both must precede the join, which would otherwise wait for a thread that has no reason
    // to end.
    m_running = false;
    signalEvent(m_events.stop);
    discardCallback();
    joinFinishedThread();
}

bool UsbMonitor::isMonitoring() const
{
    return m_threadActive;
}

void UsbMonitor::discardCallback()
{
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_monitorMutex);
        m_callback = nullptr;
        m_inUseReports = 0;
        // Forgotten under the lock before the descriptor is closed, so markPortInUse() cannot
        // write to a number that has since been reused.
        m_reportEvent = -1;
    }
    // A report already under way on another thread ends before this returns.
    m_delivery.close();
}

void UsbMonitor::joinFinishedThread()
{
    if (!m_thread.joinable())
        return;
    // The thread polls its own copies of the descriptors, so they are closed only after it has
    // ended.
    m_thread.join();
    ::close(m_events.stop);
    ::close(m_events.report);
    m_events = { -1, -1 };
    m_threadActive = false;
}

bool UsbMonitor::deliver(const HalDeviceCallback& callback, UsbDeviceType type, UsbDeviceStatus status,
                         UsbPortList ports)
{
    // A stop between taking the callback and here has closed the gate.
    const DeliveryGate::Pass pass = m_delivery.enter();
    // The pass lasts until the callback returns. The list is this call's own copy, so a callback
    // that alters it leaves m_ports alone.
    return pass && callback(type, status, ports);
}

bool UsbMonitor::notifyUsbDevice(UsbDeviceType type, UsbDeviceStatus status, bool reprobe)
{
    if (!reprobe) {
        HalDeviceCallback callback;
        UsbPortList ports;
        {
            std::lock_guard<lmr::OrderedMutex> lock(m_monitorMutex);
            callback = m_callback;
            ports = m_ports;
        }
        return callback ? deliver(callback, type, status, std::move(ports)) : false;
    }

    // The probe opens up to 254 devices. It runs outside the monitor lock so
    // that the HAL's port-in-use changes never wait for it, and its report
    // outside the probe lock.
    HalDeviceCallback callback;
    UsbPortList probed;
    {
        std::lock_guard<lmr::OrderedMutex> probeLock(m_probeMutex);
        {
            std::lock_guard<lmr::OrderedMutex> lock(m_monitorMutex);
            // Checked before the probe to spare the opens when nobody listens, and again
            // afterwards because a stop may come meanwhile.
            if (!m_callback)
                return false;
        }
        probed = m_probe([this] { return m_running.load(); });
        std::lock_guard<lmr::OrderedMutex> lock(m_monitorMutex);
        // A probe cut short by a stop lists only some of the ports: it is not reported.
        if (!m_callback || !m_running)
            return false;
        m_ports.swap(probed);
        callback = m_callback;
        probed = m_ports;
    }
    return deliver(callback, type, status, std::move(probed));
}

void UsbMonitor::markPortInUse(int32_t port, bool inUse)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_monitorMutex);
    if (!m_callback || m_reportEvent < 0)
        return;
    for (auto& entry : m_ports)
        if (entry.first == port)
            entry.second = inUse;
    // Counted, because one read of the eventfd clears any number of signals: three marks before
    // the thread wakes give one wake-up but three reports.
    ++m_inUseReports;
    signalEvent(m_reportEvent);
}

void UsbMonitor::reportQueuedInUseChanges()
{
    for (;;) {
        HalDeviceCallback callback;
        UsbPortList ports;
        {
            std::lock_guard<lmr::OrderedMutex> lock(m_monitorMutex);
            if (m_inUseReports == 0 || !m_callback)
                return;
            --m_inUseReports;
            ports = m_ports;   // as it stands now, not older than a probe reported meanwhile
            callback = m_callback;
        }
        deliver(callback, UsbDevice, InUseChanged, std::move(ports));
    }
}

bool UsbMonitor::waitReportingInUse(Events events, std::chrono::milliseconds timeout)
{
    // Fixed once, so in-use reports made during the wait do not start the interval again.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        switch (waitForEvents(events.stop, events.report, std::max(left, std::chrono::milliseconds(0)))) {
        case Woken::Stop:
            return true;
        case Woken::Timeout:
            return false;
        case Woken::Report:
            // Cleared before the queue is read. A mark that comes later signals again and costs at
            // most an empty round; clearing afterwards could swallow its signal.
            clearEvent(events.report);
            reportQueuedInUseChanges();
            break;
        }
    }
}

void UsbMonitor::run(Events events)
{
    std::unique_ptr<DeviceEventSource> source;
    try {
        if (m_makeSource)
            source = m_makeSource();
    } catch (const std::exception&) {
        source.reset();
    }
    if (!source) {
        SYS_LOG(warning) << "USB monitor: cannot watch device events; only the initial reports are made";
    }

    // Without a source the thread ends after the initial reports and isMonitoring() turns false.
    if (sendInitialReports(events) && source)
        watchDeviceEvents(*source, events);

    source.reset();
    discardCallback();
    m_running = false;
    m_threadActive = false;
}

bool UsbMonitor::sendInitialReports(Events events)
{
    // The wait comes first: at 1000 ms the first report is made after a second at the earliest
    // and, if the callback keeps declining, the ninth after nine. An accepted report ends the
    // series.
    for (int attempt = 0; attempt < InitialReportAttempts; ++attempt) {
        if (waitReportingInUse(events, m_initialReportInterval))
            return false;
        if (notifyUsbDevice(ComPort, Arrival, true) || !m_running)
            break;
    }
    return m_running;
}

void UsbMonitor::watchDeviceEvents(DeviceEventSource& source, Events events)
{
    pollfd watched[3] = { { events.stop, POLLIN, 0 }, { source.descriptor(), POLLIN, 0 }, { events.report, POLLIN, 0 } };
    while (m_running) {
        if (::poll(watched, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[0].revents != 0 || (watched[1].revents & POLLNVAL) != 0)
            return;
        if (watched[2].revents != 0) {
            clearEvent(events.report);
            reportQueuedInUseChanges();
        }
        if (watched[1].revents == 0)
            continue;
        // Each event probes anew, so two events taken together give two probes. The flag is read
        // in between so that a stop need not wait for the rest.
        for (const DeviceEvent& event : source.takeEvents()) {
            if (!m_running)
                return;
            notifyUsbDevice(event.type, event.status, true);
        }
    }
}

} // namespace rdx
