/*
 * Drives the device and records its output inside one process. Records go in through deliver(),
 * which hands them to onMessage(), and ping() strings such calls into a complete ping; set() takes
 * the path of a property write instead. Whatever the device publishes ends in the overridden
 * sendMessage(), which files a copy under a mutex, and published() picks the copies of one type
 * back out in the order they were sent.
 */
#pragma once
// An imaging-sonar device on a recording library whose published messages
// are kept instead of reaching the bus, with the records that drive it.

#include "RecordBuilders.h"
#include "RecordingLibrary.h"

#include "devices/lumora/LumoraDevice.h"

#include <mutex>
#include <vector>

namespace lumoratest {

struct Published {
    uint32_t type = 0;
    uint32_t length = 0;
    std::vector<uint8_t> bytes;          // plain messages
    VQF::GLogTargetImage image;          // message 32, copied
};

class CapturingDevice : public console::LumoraDevice {
public:
    CapturingDevice(uint16_t id, console::LumoraLibrary& library, uint8_t availability = 1)
        : LumoraDevice(id, availability, library) {}

    void sendMessage(console::IDevice&, console::CommonInterfaceHeader&, uint32_t type, uint32_t length,
                     const uint8_t* data) override
    {
        // The payload is copied before the lock is taken, so the mutex covers just the append and
        // no plain message kept here points into the sender's buffer.
        Published message;
        message.type = type;
        message.length = length;
        if (type == console::kSonarImageMessage)
            message.image = *console::sonarImageOf(static_cast<int32_t>(length), data);
        else
            message.bytes.assign(data, data + length);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_published.push_back(std::move(message));
    }

    std::vector<Published> published(uint32_t type) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Published> result;
        for (const Published& message : m_published)
            if (message.type == type)
                result.push_back(message);
        return result;
    }

    template <typename T>
    uint32_t set(uint32_t id, const T& value, uint32_t size = sizeof(T))
    {
        // The argument's type sets the byte count: set(2, uint32_t {10}) offers four bytes, which
        // is how a test sends a wrong size on purpose.
        return setProperty(id, size, &value);
    }

    // One whole ping of `lines` lines of `beams` bytes through the library's record types.
    void ping(uint8_t pingId, uint16_t beams, uint16_t lines)
    {
        HeadFields head;
        head.sonarId = sonarIdValue();
        head.pingId = pingId;
        head.beams = beams;
        head.endLine = lines;
        deliver(0, pingHead(head));
        for (uint16_t i = 0; i < lines; ++i)
            deliver(1, pingLine(pingId, i, beams, static_cast<uint8_t>(i), 0, -1, true));
        deliver(10, pingTail(pingId));
    }

    void deliver(uint32_t type, const Record& record)
    {
        // Types 1 and 29 pass the record's size less 16 bytes as their length; the others pass -1.
        const int32_t length = (type == 1 || type == 29) ? static_cast<int32_t>(record.size() - 16) : -1;
        onMessage(getDeviceId(), type, length, record.data());
    }

private:
    uint16_t sonarIdValue() const { return static_cast<uint16_t>(getDeviceId()); }
    mutable std::mutex m_mutex;
    std::vector<Published> m_published;
};

// A status record of a sonar that reports address 127.0.0.1/255.0.0.0.
inline Record addressedStatus(uint16_t id, uint8_t type, bool withAddress = true)
{
    Record r = statusRecord(0, type, 0x1405);
    putU16(r, 2, id);
    if (withAddress) {
        r[16] = 127;
        r[19] = 1;
        r[58] = 255;
    }
    return r;
}

} // namespace lumoratest
