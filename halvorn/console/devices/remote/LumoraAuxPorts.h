#pragma once
// The two aux serial ports of one imaging sonar: which of them the sonar
// has opened locally, their aux devices, and the configuration applied last.
//
// Threads: configure() and closePorts() on the console thread or the
// worker, onSerialData() on the sonar library's receive thread. m_mutex
// guards the state below and is never held while calling the sonar library
// or a device.

#include "console/devices/remote/LumoraAux.h"
#include "console/devices/lumora/LumoraAuxConfig.h"
#include "console/devices/remote/SonarSerialCalls.h"

#include "console/CommPortMapping.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace console {

class LumoraAuxPorts {
public:
    // sonarNode: the sonar device's node now (kNoNode when it has none).
    LumoraAuxPorts(uint32_t sonarId, std::function<uint16_t()> sonarNode,
                   SonarSerialCalls calls = SonarSerialCalls::library());

    void closePorts();
    void configure(const LumoraAuxConfig& config, const rdx::CommPortMapping& serialPorts);
    // A record of aux data from the sonar library (sonar type: the sonar's model code).
    void onSerialData(IDevice* forwarder, uint32_t length, const uint8_t* data, uint32_t sonarType);
    bool isStandby() const;
    // The sonar took another id (library record 36); devices made from now on carry it.
    void setSonarId(uint32_t sonarId) { m_sonarId = sonarId; }

    std::shared_ptr<LumoraAux> device(uint8_t port) const;
    bool sonarPortOpen(uint8_t port) const;

private:
    uint32_t portIdFor(uint8_t port) const;
    std::shared_ptr<LumoraAux> createDevice(uint8_t port, IDevice* forwarder, int32_t type);
    void closeSonarPort(uint8_t port);
    static void closeDevicePort(LumoraAux& aux);

    std::atomic<uint32_t> m_sonarId;
    const std::function<uint16_t()> m_sonarNode;
    const SonarSerialCalls m_calls;

    mutable std::mutex m_mutex;
    std::array<bool, 2> m_open { false, false };
    std::array<std::shared_ptr<LumoraAux>, 2> m_devices;
    LumoraAuxConfig m_last;
};

} // namespace console
