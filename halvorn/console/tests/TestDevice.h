/*
 * Gives back-end tests a device and a message log that can be checked from the test's thread while
 * the back end calls in from another. TestDevice counts or stores the calls it gets and sends
 * blocks through publish(). MessageLog hands out a callback that copies each message it is given,
 * and headerAt() reads the header back out of such a copy. Lists and strings are guarded by a
 * mutex and handed out as copies, so a test works on a snapshot.
 */
#pragma once
// A small device for the back-end tests: publishes what a test hands it and
// records what the back end asks of it.

#include "console/CommonDevice.h"
#include "console/ConsoleMessages.h"
#include "console/CustomDeviceRequest.h"
#include "console/IClient.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace consoletest {

class TestDevice : public console::CommonDevice {
public:
    TestDevice(uint32_t id, int32_t type, uint8_t availability = 0, uint32_t timeout = 5)
        : CommonDevice(id, type, availability), m_timeout(timeout) {}

    void process() override { ++processed; }
    uint32_t setParam(uint32_t id, uint32_t, const void*) override { return 0x40000006; }
    uint32_t getParam(uint32_t, uint32_t, void*) override { return 0; }
    // Notes the id whatever the size, but takes the port name only from property 0 with exactly
    // the size of a CustomDeviceRequest. Property 0 with another size is listed in propertiesSet
    // and leaves requestedPort as it was.
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        propertiesSet.push_back(id);
        if (id == 0 && size == sizeof(console::CustomDeviceRequest))
            requestedPort = static_cast<const console::CustomDeviceRequest*>(data)->portName;
        return 0;
    }
    // Echoes the id as the value: property 12 read into a four-byte buffer gives 12. With another
    // size or a null output nothing is written, and the result is still 0.
    uint32_t getProperty(uint32_t id, uint32_t size, void* output) override
    {
        if (size == sizeof(uint32_t) && output)
            std::memcpy(output, &id, sizeof(id));
        return 0;
    }
    void onMessage(uint32_t first, uint32_t type, int32_t length, const uint8_t* data) override { ++messages; }
    void onResume() override { ++resumed; }
    uint32_t aliveTimeout() const override { return m_timeout; }

    // Publishes a block that starts with `header`, as this device or as `sender`.
    void publish(console::CommonInterfaceHeader& header, uint32_t type, uint32_t length, console::IDevice* sender = nullptr)
    {
        // The block is read from the header's own address, so `length` counts the header too, and
        // that many bytes must lie behind the reference.
        sendMessage(sender ? *sender : *this, header, type, length, reinterpret_cast<const uint8_t*>(&header));
    }
    void setAvailability(uint8_t availability) { setWantedAvailability(availability); }

    std::string port()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return requestedPort;
    }
    std::vector<uint32_t> properties()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return propertiesSet;
    }

    // Atomic because the handlers raise these counters without taking m_mutex.
    std::atomic<int> processed { 0 };
    std::atomic<int> messages { 0 };
    std::atomic<int> resumed { 0 };

private:
    std::mutex m_mutex;
    std::vector<uint32_t> propertiesSet;
    std::string requestedPort;
    uint32_t m_timeout;
};

// Every message a bus client saw, copied.
struct SeenMessage {
    int32_t node;
    int32_t type;
    int32_t length;
    std::vector<uint8_t> bytes;
};

class MessageLog {
public:
    console::ClientCallback callback()
    {
        // The callback holds a bare pointer to the log, so the log must outlive the connection it
        // is given to.
        return [this](int32_t node, int32_t type, int32_t length, const uint8_t* data) {
            SeenMessage seen { node, type, length, {} };
            // A null pointer or a length of zero or less still makes an entry, with empty bytes
            // and the length as it was given.
            if (data && length > 0)
                seen.bytes.assign(data, data + length);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seen.push_back(std::move(seen));
        };
    }
    std::vector<SeenMessage> ofType(int32_t type) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<SeenMessage> found;
        for (const SeenMessage& m : m_seen)
            if (m.type == type)
                found.push_back(m);
        return found;
    }
    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen.size();
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<SeenMessage> m_seen;
};

// Call it only for a message whose bytes cover a whole header. The copy avoids reading a header
// from a byte buffer that may not be aligned for it.
inline console::CommonInterfaceHeader headerAt(const SeenMessage& message)
{
    console::CommonInterfaceHeader header;
    std::memcpy(&header, message.bytes.data(), sizeof(header));
    return header;
}

} // namespace consoletest
