#pragma once
// Watches COM-port and USB devices on a thread of its own and reports the
// list of existing COM ports to one device callback: a few times after the
// start, on every device arrival and removal, and whenever the HAL opens or
// closes a port (markPortInUse).
//
// Every callback call holds the monitor lock, so the callback never runs on
// two threads at once. The callback must return promptly and must not start
// or stop the monitor.

#include "transport/LumoraHal.h"
#include "usb/DeviceEventSource.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace rdx {

class UsbMonitor {
public:
    using PortProber = std::function<UsbPortList(const std::function<bool()>& keepProbing)>;

    static constexpr std::chrono::milliseconds DefaultInitialReportInterval { 1000 };
    static constexpr int InitialReportAttempts = 9;

    UsbMonitor(DeviceEventSourceFactory makeSource, PortProber probe,
               std::chrono::milliseconds initialReportInterval = DefaultInitialReportInterval);
    ~UsbMonitor();
    UsbMonitor(const UsbMonitor&) = delete;
    UsbMonitor& operator=(const UsbMonitor&) = delete;

    // Starts the monitor thread with this callback; while a monitor runs the
    // callback is discarded and nothing changes.
    void start(HalDeviceCallback onDevice);
    // Ends the monitor: no report reaches the callback once this returns,
    // and the thread has been joined.
    void stop();
    bool isMonitoring() const;

    // Reports (type, status, port list) to the callback, probing the ports
    // first when asked. False when no callback is stored or it declined.
    bool notifyUsbDevice(UsbDeviceType type, UsbDeviceStatus status, bool reprobe);
    // Sets the in-use flag of a listed port (an unlisted port changes
    // nothing) and reports UsbDevice / InUseChanged without probing.
    void markPortInUse(int32_t port, bool inUse);

private:
    void run(int stopEvent);
    bool sendInitialReports(int stopEvent);
    void watchDeviceEvents(DeviceEventSource& source, int stopEvent);
    void discardCallback();
    void joinFinishedThread();

    const DeviceEventSourceFactory m_makeSource;
    const PortProber m_probe;
    const std::chrono::milliseconds m_initialReportInterval;

    // Guards the port list and the callback, and is held through every callback call.
    mutable std::mutex m_monitorMutex;
    HalDeviceCallback m_callback;
    UsbPortList m_ports;

    // Serialises probes, which run without the monitor lock.
    std::mutex m_probeMutex;

    // Guards the thread object and the stop event across start and stop.
    mutable std::mutex m_lifecycleMutex;
    std::thread m_thread;
    int m_stopEvent = -1;
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_threadActive { false };
};

} // namespace rdx
