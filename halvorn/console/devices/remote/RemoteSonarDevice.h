#pragma once
// The imaging-sonar device of the remote-slave run mode: it drives no sonar
// but listens on a network RemV4 slot for another system's status messages
// and images and publishes them as its own. The slot is created on the
// first tick.

#include "console/devices/remv4/RemV4LumoraDevice.h"

namespace console {

// The input slot's link: the master's address as the slot's record names it
// (the master itself is heard on any of this computer's networks); the
// slot listens on UDP port 52905.
struct RemoteLinkSettings {
    uint32_t address = 0xC0A80150;   // 192.168.1.80, host byte order
    uint32_t mask = 0xFFFFFF00;
    uint32_t listenPort = 52905;
    uint32_t destinationPort = 52904;
};

class RemoteSonarDevice : public RemV4LumoraDevice {
public:
    RemoteSonarDevice(uint16_t id, RemoteLinkSettings link, LumoraLibrary& library,
                      ImagePlaneCodec& codec = sonarLibraryCodec());
    ~RemoteSonarDevice() override;

    void process() override;
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    void onSonarData(uint32_t channel, uint32_t type, uint32_t reserved, uint32_t length,
                     const uint8_t* data) override;

    // The input slot's configuration.
    RemV4SlotConfig inputConfig() const;

private:
    const RemoteLinkSettings m_link;
};

void installRemoteSonarDevice(DeviceFactories& factories, RemoteLinkSettings link = {});

} // namespace console
