#include "console/devices/hub/HubDevice.h"

namespace console {

std::optional<int32_t> HubDevice::dummyTypeFor(uint16_t node)
{
    if (node >= 2 && node <= 9)
        return 3;
    if (node >= 40 && node <= 44)
        return 7;
    if (node == 85)
        return 10;
    if (node >= 15 && node <= 19)
        return 5;
    return std::nullopt;
}

std::optional<uint16_t> HubDevice::byteAt(const uint8_t* data, int32_t length, size_t offset)
{
    if (!data || length < 0 || static_cast<size_t>(length) <= offset)
        return std::nullopt;
    return data[offset];
}

DevicePtr HubDevice::dummyAt(uint16_t node)
{
    const auto type = dummyTypeFor(node);
    return type ? dummyAtNode(node, *type) : nullptr;
}

void HubDevice::sendReply(uint16_t node, uint8_t kind, uint32_t messageType, int32_t length, const uint8_t* data,
                          Sender find, bool nodeAsDeviceId, bool hubNodesAsSelf)
{
    if (!data || length < 0)
        return;
    V4DataMessage block = replyBlock();
    block.header.deviceId = static_cast<uint16_t>(nodeAsDeviceId ? node : getDeviceId());
    block.header.nodeId = node;
    block.dataKind = kind;
    block.dataLength = static_cast<uint16_t>(std::min<int32_t>(length, 0xFFFF));
    block.data = data;
    m_lastReplyNode = node;

    IDevice* sender = this;
    DevicePtr instrument;
    const bool ownNode = hubNodesAsSelf && (node == 75 || node == 76 || node == 90);
    if (!ownNode && dummyTypeFor(node)) {
        instrument = find == Sender::Dummy ? dummyAt(node) : deviceAtNode(node);
        if (!instrument)
            return;
        sender = instrument.get();
    }
    sendBlock(*sender, block, messageType);
}

} // namespace console
