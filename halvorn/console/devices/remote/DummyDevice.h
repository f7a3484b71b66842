#pragma once
// A placeholder that occupies the node of an instrument known only through a
// hub or a network device: its data are published on its own node, and its
// properties and ticks go to the device that owns the link. The owner is
// held weakly, so a dummy that outlives it simply has none.

#include "console/CommonDevice.h"

#include <memory>

namespace console {

class DummyDevice : public CommonDevice {
public:
    DummyDevice(uint32_t deviceId, uint8_t deviceClass, int32_t deviceType, std::weak_ptr<IDevice> owner);

    void process() override;
    uint32_t setParam(uint32_t id, uint32_t size, const void* data) override;
    uint32_t getParam(uint32_t id, uint32_t size, void* output) override;
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    uint32_t getProperty(uint32_t id, uint32_t size, void* output) override;
    void onMessage(uint32_t first, uint32_t type, int32_t length, const uint8_t* data) override;

    DevicePtr owner() const { return m_owner.lock(); }

private:
    std::weak_ptr<IDevice> m_owner;
};

} // namespace console
