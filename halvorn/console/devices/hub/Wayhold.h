#pragma once
// The navigation hub (device type 11): a generic device whose processor
// decodes the replies of the instruments behind the hub, with its main port
// and its "Hub E" port. A scan for the AHRS on "Hub E" opens that port at the
// scan's baud rate before the processing looks for the sensor there; in the
// simulator mode "Hub E" is the simulated hub's extension socket.

#include "console/devices/hub/HubDevice.h"

namespace console {

class Wayhold : public HubDevice {
public:
    static constexpr int32_t kDeviceType = 11;

    Wayhold(uint32_t deviceId, bool simulator);
    ~Wayhold() override;

    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    void onMessage(uint32_t source, uint32_t type, int32_t length, const uint8_t* data) override;

    bool hubExtensionOpen() const { return m_hubE.load() != nullptr; }
    bool mainOpen() const { return m_main.load() != nullptr; }

protected:
    std::optional<std::string> scanPortName(const std::string& name) const override;
    uint32_t openScanPort(const AhrsScan& scan, int32_t& answeringPort) override;
    bool reportsUnansweredScans() const override { return false; }

private:
    uint32_t openHubEForScan(int32_t baudRate);
    uint32_t openOn(std::atomic<void*>& connection, const PortConfig& config);
    void closeOn(std::atomic<void*>& connection);

    const bool m_simulator;
    std::atomic<void*> m_main { nullptr };
    std::atomic<void*> m_hubE { nullptr };
    // The port id the simulated hub's extension was opened with, so a later
    // request for "Hub E" reopens that same port.
    std::atomic<uint32_t> m_simulatorHubEId { 0 };
};

} // namespace console
