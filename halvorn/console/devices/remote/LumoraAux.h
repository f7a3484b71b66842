#pragma once
// An aux serial port of an imaging sonar: a sensor plugged into the sonar,
// whose bytes travel inside the sonar protocol, seen as a generic sensor
// device (type 33 for port 0, 34 for port 1, id = the sonar id).

#include "console/devices/generic/GenericDevice.h"
#include "console/devices/lumora/LumoraAuxConfig.h"
#include "console/devices/remote/SonarSerialCalls.h"

namespace console {

class LumoraAux : public GenericDevice {
public:
    // Made and placed in the node table; null when it cannot be placed.
    static std::shared_ptr<LumoraAux> create(IDevice* forwarder, uint32_t sonarId, int32_t type,
                                             SonarSerialCalls calls = SonarSerialCalls::library());
    LumoraAux(IDevice* forwarder, uint32_t sonarId, int32_t type, SonarSerialCalls calls);
    ~LumoraAux() override;

    void applyConfig(const LumoraAuxConfig& config);
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    uint32_t getProperty(uint32_t id, uint32_t size, void* output) override;
    void sendMessage(IDevice& sender, CommonInterfaceHeader& header, uint32_t type, uint32_t length,
                     const uint8_t* data) override;
    // A record of the sonar library's aux data.
    void onAuxRecord(uint32_t length, const uint8_t* data);

    bool available() const { return wantedAvailability() != 0; }
    uint32_t baud() const { return m_baud.load(); }

private:
    void sendSerialConfig();

    IDevice* const m_forwarder;
    const SonarSerialCalls m_calls;
    std::atomic<uint8_t> m_port { 0 };
    std::atomic<uint32_t> m_baud { 9600 };
    std::atomic<bool> m_flag { false };
};

} // namespace console
