#include "usb/UsbMonitor.h"

#include "common/SystemErrors.h"
#include "logger/Log.h"

#include <cerrno>
#include <cstdint>
#include <exception>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace rdx {

namespace {

// True when the stop event was signalled (or cannot be waited on) before the timeout.
bool waitForStopEvent(int stopEvent, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait { stopEvent, POLLIN, 0 };
        const int ready = ::poll(&wait, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready > 0)
            return true;
        if (ready == 0 && left.count() <= 0)
            return false;
        if (ready < 0 && errno != EINTR)
            return true;
    }
}

void signalStopEvent(int stopEvent)
{
    const uint64_t one = 1;
    const ssize_t written = ::write(stopEvent, &one, sizeof one);
    (void)written; // an eventfd write fails only when the counter would overflow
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
    std::lock_guard<std::mutex> lifecycle(m_lifecycleMutex);
    if (m_threadActive)
        return;
    joinFinishedThread();

    const int stopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent < 0) {
        const int reason = errno;   // before the logging call can change it
        SYS_LOG(error) << "USB monitor: cannot create its stop event: " << syserr::message(reason);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_monitorMutex);
        m_callback = std::move(onDevice);
    }
    m_stopEvent = stopEvent;
    m_running = true;
    m_threadActive = true;
    try {
        m_thread = std::thread(&UsbMonitor::run, this, stopEvent);
    } catch (const std::system_error& error) {
        SYS_LOG(error) << "USB monitor: cannot start its thread: " << error.what();
        m_running = false;
        m_threadActive = false;
        discardCallback();
        ::close(m_stopEvent);
        m_stopEvent = -1;
    }
}

void UsbMonitor::stop()
{
    std::lock_guard<std::mutex> lifecycle(m_lifecycleMutex);
    if (!m_thread.joinable())
        return;
    m_running = false;
    signalStopEvent(m_stopEvent);
    discardCallback();
    joinFinishedThread();
}

bool UsbMonitor::isMonitoring() const
{
    return m_threadActive;
}

void UsbMonitor::discardCallback()
{
    std::lock_guard<std::mutex> lock(m_monitorMutex);
    m_callback = nullptr;
}

void UsbMonitor::joinFinishedThread()
{
    if (!m_thread.joinable())
        return;
    m_thread.join();
    ::close(m_stopEvent);
    m_stopEvent = -1;
    m_threadActive = false;
}

bool UsbMonitor::notifyUsbDevice(UsbDeviceType type, UsbDeviceStatus status, bool reprobe)
{
    if (!reprobe) {
        std::lock_guard<std::mutex> lock(m_monitorMutex);
        return m_callback ? m_callback(type, status, m_ports) : false;
    }

    // The probe opens up to 254 devices. It runs outside the monitor lock so
    // that the HAL's port-in-use reports, made on the thread that carries all
    // its traffic, never wait for it.
    std::lock_guard<std::mutex> probeLock(m_probeMutex);
    {
        std::lock_guard<std::mutex> lock(m_monitorMutex);
        if (!m_callback)
            return false;
    }
    UsbPortList probed = m_probe([this] { return m_running.load(); });

    std::lock_guard<std::mutex> lock(m_monitorMutex);
    // A probe cut short by a stop lists only some of the ports: it is not reported.
    if (!m_callback || !m_running)
        return false;
    m_ports.swap(probed);
    return m_callback(type, status, m_ports);
}

void UsbMonitor::markPortInUse(int32_t port, bool inUse)
{
    std::lock_guard<std::mutex> lock(m_monitorMutex);
    for (auto& entry : m_ports)
        if (entry.first == port)
            entry.second = inUse;
    if (m_callback)
        m_callback(UsbDevice, InUseChanged, m_ports);
}

void UsbMonitor::run(int stopEvent)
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

    if (sendInitialReports(stopEvent) && source)
        watchDeviceEvents(*source, stopEvent);

    source.reset();
    discardCallback();
    m_running = false;
    m_threadActive = false;
}

bool UsbMonitor::sendInitialReports(int stopEvent)
{
    for (int attempt = 0; attempt < InitialReportAttempts; ++attempt) {
        if (waitForStopEvent(stopEvent, m_initialReportInterval))
            return false;
        if (notifyUsbDevice(ComPort, Arrival, true) || !m_running)
            break;
    }
    return m_running;
}

void UsbMonitor::watchDeviceEvents(DeviceEventSource& source, int stopEvent)
{
    pollfd watched[2] = { { stopEvent, POLLIN, 0 }, { source.descriptor(), POLLIN, 0 } };
    while (m_running) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[0].revents != 0 || (watched[1].revents & POLLNVAL) != 0)
            return;
        if (watched[1].revents == 0)
            continue;
        for (const DeviceEvent& event : source.takeEvents()) {
            if (!m_running)
                return;
            notifyUsbDevice(event.type, event.status, true);
        }
    }
}

} // namespace rdx
