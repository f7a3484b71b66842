#pragma once
// Watches COM-port and USB devices on a thread of its own and reports the
// list of existing COM ports to one device callback: a few times after the
// start, on every device arrival and removal, and whenever the HAL opens or
// closes a port (markPortInUse).
//
// The callback runs only on the monitor thread (and on the thread of a
// direct notifyUsbDevice call), never on the thread that marks a port in use:
// that is the HAL's I/O thread, which carries every socket and serial port,
// so an in-use change is queued and the monitor thread reports it; the
// monitor thread's calls come one at a time. No lock is held while the
// callback runs: each call runs under a pass of the delivery gate, and stop()
// waits for a call under way. The callback must not start or stop the
// monitor.
//
// Lock order: lifecycle lock, then probe lock, then the monitor lock (a
// leaf); the delivery gate's own lock is a signal lock.

#include "common/DeliveryGate.h"
#include "transport/LockOrder.h"
#include "transport/LumoraHal.h"
#include "usb/DeviceEventSource.h"

#include <atomic>
#include <chrono>
#include <cstddef>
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
    // nothing) and queues one UsbDevice / InUseChanged report, which the
    // monitor thread makes without probing, with the list as it stands then.
    // Never waits for the callback.
    void markPortInUse(int32_t port, bool inUse);

private:
    // What the monitor thread waits on.
    struct Events {
        int stop;
        int report;
    };
    void run(Events events);
    bool sendInitialReports(Events events);
    void watchDeviceEvents(DeviceEventSource& source, Events events);
    // Waits until the stop event or the timeout, making queued in-use
    // reports meanwhile; true when stopped.
    bool waitReportingInUse(Events events, std::chrono::milliseconds timeout);
    void reportQueuedInUseChanges();
    bool deliver(const HalDeviceCallback& callback, UsbDeviceType type, UsbDeviceStatus status, UsbPortList ports);
    void discardCallback();
    void joinFinishedThread();

    const DeviceEventSourceFactory m_makeSource;
    const PortProber m_probe;
    const std::chrono::milliseconds m_initialReportInterval;

    // Every callback call runs under a pass; discarding the callback closes
    // the gate and waits for a call under way.
    DeliveryGate m_delivery;

    // Guards the port list, the callback, the queued in-use reports and the
    // report event; never held while calling out.
    mutable lmr::OrderedMutex m_monitorMutex{lmr::LockLevel::UsbMonitor};
    HalDeviceCallback m_callback;
    UsbPortList m_ports;
    std::size_t m_inUseReports = 0;   // queued in-use reports
    int m_reportEvent = -1;

    // Serialises probes, which run without the monitor lock; let go of
    // before the probe's report.
    lmr::OrderedMutex m_probeMutex{lmr::LockLevel::UsbProbe};

    // Guards the thread object and the stop event across start and stop.
    mutable lmr::OrderedMutex m_lifecycleMutex{lmr::LockLevel::UsbLifecycle};
    std::thread m_thread;
    Events m_events { -1, -1 };
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_threadActive { false };
};

} // namespace rdx
