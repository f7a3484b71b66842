#pragma once
// Device events injected by a test: every source made by factory() reads
// the events injected while it exists.

#include "usb/DeviceEventSource.h"

#include <deque>
#include <mutex>

namespace usbtest {

class FakeDeviceEvents {
public:
    FakeDeviceEvents();
    ~FakeDeviceEvents();
    FakeDeviceEvents(const FakeDeviceEvents&) = delete;
    FakeDeviceEvents& operator=(const FakeDeviceEvents&) = delete;

    void inject(rdx::DeviceEvent event);
    // The feed must outlive every source the factory makes.
    rdx::DeviceEventSourceFactory factory();

    int createdSources() const;
    int liveSources() const;

private:
    class Source;
    std::vector<rdx::DeviceEvent> take();

    int m_signal = -1;
    mutable std::mutex m_mutex;
    std::deque<rdx::DeviceEvent> m_pending;
    int m_created = 0;
    int m_live = 0;
};

} // namespace usbtest
