#include "console/devices/remote/RemoteSonarDevice.h"

#include "console/ConsoleMessages.h"
#include "console/StatusWords.h"
#include "console/devices/remote/RemV4Slot.h"
#include "devices/lumora/LumoraLibrary.h"

#include <arpa/inet.h>

#include <cstring>

namespace console {

namespace {

constexpr uint32_t kNetworkRemV4 = 1;
constexpr uint32_t kImagePacketType = 34;
constexpr uint32_t kLinkBaud = 8000000;
constexpr uint32_t kStatusBytes = 259;
constexpr uint32_t kHeaderBytes = sizeof(CommonInterfaceHeader);

} // namespace

RemoteSonarDevice::RemoteSonarDevice(uint16_t id, RemoteLinkSettings link, LumoraLibrary& library,
                                     ImagePlaneCodec& codec)
    : RemV4LumoraDevice(id, 0, library, codec)
    , m_link(link)
{
}

// The slot calls back into this object: it goes before this object's part does.
RemoteSonarDevice::~RemoteSonarDevice() { removeSlots(); }

RemV4SlotConfig RemoteSonarDevice::inputConfig() const
{
    RemV4SlotConfig config;
    config.enabled = 1;
    config.commsMode = kNetworkRemV4;
    config.setting = kImagePacketType;
    config.baudRate = kLinkBaud;
    config.udpAddress = htonl(m_link.address);
    config.mask = htonl(m_link.mask);
    config.secondUdpPort = m_link.listenPort;
    config.udpDestinationPort = m_link.destinationPort;
    config.imageCompression = 1;
    return config;
}

void RemoteSonarDevice::process()
{
    // The master's address is no setting of this program: it is heard on
    // whichever of this computer's networks it is on.
    if (!slot(0))
        configureSlot(0, inputConfig(), true);
}

uint32_t RemoteSonarDevice::setProperty(uint32_t id, uint32_t size, const void* data)
{
    if (size != 0 && !data)
        return status::UnusableData;
    if (id == 0 && size == 1) {
        setWantedAvailability(*static_cast<const uint8_t*>(data));
        return status::Ok;
    }
    // The outputs of the RemV4 device are not this device's: it only listens.
    return LumoraDevice::setProperty(id, size, data);
}

void RemoteSonarDevice::onSonarData(uint32_t, uint32_t type, uint32_t, uint32_t length, const uint8_t* data)
{
    if (!data)
        return;
    if (type == kSonarImageMessage) {
        publishLinkImage(length, data);
    } else if (type == MsgSonarStatus) {
        if (length != kStatusBytes)
            return;
        VQF::LumoraSonarStatusMessage message;
        std::memcpy(static_cast<void*>(&message), data, kStatusBytes);
        if (adoptLinkStatus(message))
            publishLinkStatus(message);
    } else if (length >= kHeaderBytes) {
        // Any other message goes on as it came; it starts with its header like every message.
        CommonInterfaceHeader header;
        std::memcpy(static_cast<void*>(&header), data, kHeaderBytes);
        sendMessage(*this, header, type, length, data);
    }
}

void installRemoteSonarDevice(DeviceFactories& factories, RemoteLinkSettings link)
{
    factories.remoteSonarDevice = [link](uint16_t id) -> DevicePtr {
        return std::make_shared<RemoteSonarDevice>(id, link, sonarLibrary());
    };
}

} // namespace console
