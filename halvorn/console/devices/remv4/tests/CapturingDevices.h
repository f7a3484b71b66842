#pragma once
// RemV4 imaging-sonar devices whose published messages are kept for the
// test instead of reaching the bus, and that a test can wait on.

#include "devices/remv4/RemV4LumoraDevice.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace remv4test {

struct Published {
    uint32_t type = 0;
    uint32_t length = 0;
    std::vector<uint8_t> bytes;    // plain messages
    VQF::GLogTargetImage image;    // message 32, copied
};

class PublishLog {
public:
    void keep(uint32_t type, uint32_t length, const uint8_t* data)
    {
        Published message;
        message.type = type;
        message.length = length;
        if (type == 32 && length == sizeof(VQF::GLogTargetImage))
            message.image = *reinterpret_cast<const VQF::GLogTargetImage*>(data);
        else if (data)
            message.bytes.assign(data, data + length);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_published.push_back(std::move(message));
        }
        m_signal.notify_all();
    }

    std::vector<Published> of(uint32_t type) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Published> result;
        for (const Published& message : m_published)
            if (message.type == type)
                result.push_back(message);
        return result;
    }

    // The messages of `type` once there are `count` of them (fewer after the timeout).
    std::vector<Published> waitFor(uint32_t type, size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_signal.wait_for(lock, std::chrono::seconds(30), [&] {
            size_t n = 0;
            for (const Published& message : m_published)
                n += message.type == type ? 1 : 0;
            return n >= count;
        });
        lock.unlock();
        return of(type);
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_signal;
    std::vector<Published> m_published;
};

template <typename Device>
class Capturing : public Device {
public:
    using Device::Device;
    // The slots' receive threads reach the log: they stop before it goes.
    ~Capturing() override { this->removeSlots(); }

    void sendMessage(console::IDevice&, console::CommonInterfaceHeader&, uint32_t type, uint32_t length,
                     const uint8_t* data) override
    {
        log.keep(type, length, data);
    }

    PublishLog log;
};

} // namespace remv4test
