#pragma once
// A bus listener that keeps deep copies of the sensor data (type 9) and the
// replayed device records (type 10) it is sent, and counts replayed frames.

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/recorders/RecorderMessages.h"

#include "HalvornSerializer/VqfLoggerCommonInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace rectest {

// A record of type Item from its bytes, which must be exactly its size.
template <typename Item>
Item itemOf(const std::vector<uint8_t>& bytes)
{
    Item item {};
    EXPECT_EQ(bytes.size(), sizeof item);
    std::memcpy(static_cast<void*>(&item), bytes.data(), std::min(bytes.size(), sizeof item));
    return item;
}

struct SeenSensor {
    int32_t type = 0;
    uint8_t kind = 0;
    std::vector<uint8_t> bytes;
    uint16_t deviceId = 0;
    double time = 0.0;
};

// Sensor data (type 9) and replayed device records (type 10), copied during delivery; replayed frames counted.
class SensorListener {
public:
    console::ClientCallback callback()
    {
        return [this](int32_t, int32_t type, int32_t length, const uint8_t* data) { take(type, length, data); };
    }
    std::vector<SeenSensor> seen() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    size_t frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }

private:
    void take(int32_t type, int32_t length, const uint8_t* data)
    {
        if (!data)
            return;
        SeenSensor s;
        s.type = type;
        if (type == console::MsgV4Data && length >= int32_t(sizeof(console::SensorDataMessage))) {
            const console::SensorDataMessage m = console::readSensorMessage(data);
            console::CommonInterfaceHeader header;
            console::copyHeader(header, m.header);
            s.kind = m.kind;
            if (m.record)
                s.bytes.assign(static_cast<const uint8_t*>(m.record), static_cast<const uint8_t*>(m.record) + m.payloadLength);
            s.deviceId = header.deviceId;
            s.time = header.time;
        } else if (type == console::MsgV4Reply && length == int32_t(sizeof(VQF::GLogV4ReplyMessage))) {
            const auto* m = reinterpret_cast<const VQF::GLogV4ReplyMessage*>(data);
            s.kind = m->data.payloadKind;
            s.bytes = m->data.payload;
            console::CommonInterfaceHeader header;
            console::copyHeader(header, reinterpret_cast<const console::CommonInterfaceHeader&>(m->header));
            s.deviceId = header.deviceId;
            s.time = header.time;
        } else {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_frames += type == console::MsgReplayedEcdFrame;
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back(std::move(s));
    }

    mutable std::mutex m_mutex;
    std::vector<SeenSensor> m_seen;
    size_t m_frames = 0;
};

} // namespace rectest
