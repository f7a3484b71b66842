#pragma once
// Base of every back-end device: id and type, alive bookkeeping, the
// device-status message and the ways to reach the controller.

#include "console/DeviceStatusMessage.h"
#include "console/IDevice.h"

#include <atomic>
#include <mutex>

namespace console {

class CommonDevice : public IDevice {
public:
    CommonDevice(uint32_t deviceId, int32_t deviceType, uint8_t wantedAvailability);

    void setDeviceId(uint32_t id) override;
    uint32_t getDeviceId() const override;
    int32_t getDeviceType() const override;
    void onSonarData(uint32_t channel, uint32_t type, uint32_t reserved, uint32_t length,
                     const uint8_t* data) override {}
    int64_t secondsSinceUpdate() const override;
    void setState(uint32_t state) override;
    bool isAlive() const override;
    void setRequestFlag() override;
    void clearRequestFlags() override;
    bool getFlagA() const override;
    bool getFlagB() const override;
    bool isFreeRunning() const override { return true; }
    bool canSynchronise() const override { return false; }
    void onResume() override {}
    void touchConfig() override {}
    void moveToNode(uint16_t newNode, uint16_t oldNode) override;
    void sendToStatusDevice(uint32_t type, CommonInterfaceHeader& message, uint32_t length) override;
    uint32_t sectorIndex() const override { return 0; }
    uint32_t aliveTimeout() const override { return 5; }
    bool isSimultaneousPing() const override { return false; }

    virtual void sendMessage(IDevice& sender, CommonInterfaceHeader& header, uint32_t type, uint32_t length,
                             const uint8_t* data);
    virtual void setStateAndNotify(uint32_t state);

    static void wakeController();
    static DevicePtr deviceAtNode(uint16_t node);
    static uint16_t findNodeOf(int32_t type, uint16_t id);
    uint16_t ownNode() const;
    static bool getHalHandle(void** handle);
    // False when the device could not be placed; it is then released and `device` is null.
    static bool addToNodeTable(DevicePtr& device);
    static bool removeFromNodeTable(DevicePtr& device);
    bool getOrCreateDummy(uint16_t node, int32_t type, DevicePtr& device);

protected:
    void setWantedAvailability(uint8_t availability) { m_wantedAvailability = availability; }
    uint8_t wantedAvailability() const { return m_wantedAvailability; }
    void markUpdated();
    // Held while the status message is filled and published, so that two
    // threads changing the state cannot interleave inside the message.
    std::recursive_mutex& statusMutex() { return m_statusMutex; }
    DeviceStatusMessage& statusMessage() { return m_statusMessage; }

private:
    std::atomic<uint32_t> m_deviceId;
    const int32_t m_deviceType;
    std::atomic<int64_t> m_lastUpdateNs;
    std::recursive_mutex m_statusMutex;
    DeviceStatusMessage m_statusMessage;
    std::atomic<uint32_t> m_state { 0 };
    std::atomic<uint8_t> m_wantedAvailability;
    std::atomic<bool> m_flagA { false };
    std::atomic<bool> m_flagB { false };
};

} // namespace console
