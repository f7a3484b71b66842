#pragma once
// What the controller, the router and the client API ask of every back-end device.

#include "console/CommonInterfaceHeader.h"

#include <cstdint>
#include <memory>

namespace console {

class IDevice {
public:
    virtual ~IDevice() = default;

    virtual void setDeviceId(uint32_t id) = 0;
    virtual uint32_t getDeviceId() const = 0;
    virtual int32_t getDeviceType() const = 0;
    virtual void process() = 0;
    virtual uint32_t setParam(uint32_t id, uint32_t size, const void* data) = 0;
    virtual uint32_t getParam(uint32_t id, uint32_t size, void* output) = 0;
    virtual uint32_t setProperty(uint32_t id, uint32_t size, const void* data) = 0;
    virtual uint32_t getProperty(uint32_t id, uint32_t size, void* output) = 0;
    // first: the sender's node for the recorders, the device id for sonar-library records.
    // length may be -1 for library records whose length follows from their layout.
    virtual void onMessage(uint32_t first, uint32_t type, int32_t length, const uint8_t* data) = 0;
    virtual void onSonarData(uint32_t channel, uint32_t type, uint32_t reserved, uint32_t length,
                             const uint8_t* data) = 0;
    virtual int64_t secondsSinceUpdate() const = 0;
    virtual void setState(uint32_t state) = 0;
    virtual bool isAlive() const = 0;
    virtual void setRequestFlag() = 0;
    virtual void clearRequestFlags() = 0;
    virtual bool getFlagA() const = 0;
    virtual bool getFlagB() const = 0;
    virtual bool isFreeRunning() const = 0;
    virtual bool canSynchronise() const = 0;
    virtual void onResume() = 0;
    virtual void touchConfig() = 0;
    virtual void moveToNode(uint16_t newNode, uint16_t oldNode) = 0;
    // Publishes `message` (which starts with its header) as the status device.
    virtual void sendToStatusDevice(uint32_t type, CommonInterfaceHeader& message, uint32_t length) = 0;
    virtual uint32_t sectorIndex() const = 0;
    virtual uint32_t aliveTimeout() const = 0;
    virtual bool isSimultaneousPing() const = 0;
};

using DevicePtr = std::shared_ptr<IDevice>;

} // namespace console
