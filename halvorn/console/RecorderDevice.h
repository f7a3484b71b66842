#pragma once
// The two permanent recorders: the log-set recorder (node 242) and the
// .ecd recorder (node 243). They accept every message the router hands
// them under their own lock; what they write is added by the recording
// formats.

#include "console/CommonDevice.h"

#include <functional>
#include <mutex>

namespace console {

class RecorderDevice : public CommonDevice {
public:
    // (sender node, type, length, data), called under the recorder's lock.
    using MessageTap = std::function<void(uint32_t node, uint32_t type, int32_t length, const uint8_t* data)>;

    RecorderDevice(uint32_t deviceId, int32_t deviceType) : CommonDevice(deviceId, deviceType, 0) {}

    void process() override {}
    uint32_t setParam(uint32_t, uint32_t, const void*) override;
    uint32_t getParam(uint32_t, uint32_t, void*) override;
    uint32_t setProperty(uint32_t, uint32_t, const void*) override;
    uint32_t getProperty(uint32_t, uint32_t, void*) override;
    void onMessage(uint32_t node, uint32_t type, int32_t length, const uint8_t* data) override;

    // Lets diagnostics and tests watch what reaches the recorder.
    void setMessageTap(MessageTap tap);

private:
    std::mutex m_mutex;
    MessageTap m_tap;
};

class HalvornLogger : public RecorderDevice {
public:
    static constexpr int32_t kDeviceType = 22;
    HalvornLogger() : RecorderDevice(242, kDeviceType) {}
};

class EcdLogger : public RecorderDevice {
public:
    static constexpr int32_t kDeviceType = 23;
    EcdLogger() : RecorderDevice(243, kDeviceType) {}
};

} // namespace console
