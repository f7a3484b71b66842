#pragma once
// The permanent device at node 255: run mode, main serial port, custom
// devices and the hubs found when live data resumes.

#include "console/CommonDevice.h"
#include "console/CustomDeviceRequest.h"
#include "console/LumoraR140Config.h"

#include <functional>
#include <mutex>
#include <string>

namespace console {

class StatusDevice : public CommonDevice {
public:
    // (sonar id, first byte, mode flag, baud rate, name) -> success
    using MainPortFunction =
        std::function<bool(uint32_t id, uint8_t firstByte, uint32_t modeFlag, uint32_t baud, const std::string& name)>;

    static constexpr int32_t kDeviceType = 32;

    // Without a function the sonar library's main-port call is used.
    explicit StatusDevice(MainPortFunction configureMainPort = {});

    void process() override {}
    uint32_t setParam(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t getParam(uint32_t, uint32_t, void*) override { return 0; }
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    uint32_t getProperty(uint32_t id, uint32_t size, void* output) override;
    void onMessage(uint32_t, uint32_t, int32_t, const uint8_t*) override {}
    int64_t secondsSinceUpdate() const override { return 0; }
    void onResume() override;

    // Adds (or reconfigures) the device a custom request names; a status word.
    uint32_t addCustomDevice(const CustomDeviceRequest& request, int32_t callerType, bool simulator);

    uint8_t mainPortCounter() const;
    LumoraR140Config mainPortConfig() const;

private:
    void configureMainPort(const LumoraR140Config& config);
    uint32_t configureSonarDevice(const uint8_t* data);
    uint32_t forwardSonarText(uint32_t size, const void* data);
    void announce(const IDevice& device, uint16_t deviceId);

    MainPortFunction m_configureMainPort;
    mutable std::mutex m_mainPortMutex;
    uint8_t m_mainPortCounter = 0;
    LumoraR140Config m_mainPort;
};

} // namespace console
