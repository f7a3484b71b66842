/*
 * Feeds the event-source interface from a test instead of udev. inject() queues an event and
 * raises an eventfd; each Source made by factory() offers that same descriptor for polling and
 * empties the shared queue through take(). One mutex guards the queue and the counts, so injecting
 * and taking may happen on different threads.
 */
#include "FakeDeviceEvents.h"

#include <cstdint>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

namespace usbtest {

class FakeDeviceEvents::Source final : public rdx::DeviceEventSource {
public:
    explicit Source(FakeDeviceEvents& feed)
        : m_feed(feed)
    {
        std::lock_guard<std::mutex> lock(m_feed.m_mutex);
        ++m_feed.m_created;
        ++m_feed.m_live;
    }
    ~Source() override
    {
        std::lock_guard<std::mutex> lock(m_feed.m_mutex);
        // Only the live count falls, so a test can tell a source that was made from one that still
        // exists.
        --m_feed.m_live;
    }
    int descriptor() const override { return m_feed.m_signal; }
    std::vector<rdx::DeviceEvent> takeEvents() override { return m_feed.take(); }

private:
    FakeDeviceEvents& m_feed;
};

FakeDeviceEvents::FakeDeviceEvents()
    : m_signal(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_signal < 0)
        throw std::runtime_error("cannot create an eventfd");
}

FakeDeviceEvents::~FakeDeviceEvents()
{
    ::close(m_signal);
}

void FakeDeviceEvents::inject(rdx::DeviceEvent event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(event);
    const uint64_t one = 1;
    if (::write(m_signal, &one, sizeof one) != sizeof one)
        throw std::runtime_error("cannot signal an injected event");
}

std::vector<rdx::DeviceEvent> FakeDeviceEvents::take()
{
    // Signal and queue change under the same lock and so stay in step: after two injections the
    // counter is 2, one read resets it to 0, and both events are taken.
    std::lock_guard<std::mutex> lock(m_mutex);
    uint64_t count = 0;
    if (::read(m_signal, &count, sizeof count) < 0) {
        // nothing was signalled
    }
    std::vector<rdx::DeviceEvent> events(m_pending.begin(), m_pending.end());
    m_pending.clear();
    return events;
}

rdx::DeviceEventSourceFactory FakeDeviceEvents::factory()
{
    return [this]() -> std::unique_ptr<rdx::DeviceEventSource> { return std::make_unique<Source>(*this); };
}

int FakeDeviceEvents::createdSources() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_created;
}

int FakeDeviceEvents::liveSources() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_live;
}

} // namespace usbtest
