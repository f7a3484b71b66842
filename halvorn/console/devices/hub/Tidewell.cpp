#include "console/devices/hub/Tidewell.h"

#include "console/StatusWords.h"
#include "console/devices/generic/DataKind.h"

namespace console {

namespace {

constexpr uint16_t kNavigationUnitNode = 232;
constexpr int32_t kNavigationUnitType = 37;
constexpr uint16_t kHeadingNode = 228;
constexpr uint16_t kHeadingItemSize = 112;   // a compass record

} // namespace

Tidewell::Tidewell(uint32_t deviceId) : HubDevice(deviceId, kDeviceType) {}

Tidewell::~Tidewell() { shutdown(); }

uint32_t Tidewell::setProperty(uint32_t id, uint32_t size, const void* data)
{
    if (!data)
        return status::UnusableData;
    // A request the hub could not be sent (or a record the device cannot
    // use) is reported to the caller, never taken for success.
    return GenericDevice::setProperty(id, size, data);
}

void Tidewell::onMessage(uint32_t, uint32_t type, int32_t length, const uint8_t* data)
{
    if (!data || length < 0)
        return;
    const uint8_t kind = dataKindOf(type);
    const auto node = byteAt(data, length, 7);
    switch (type) {
    case 2: {
        if (length < kHeadingItemSize)
            return;
        const DevicePtr unit = dummyAtNode(kNavigationUnitNode, kNavigationUnitType);
        if (!unit)
            return;
        V4DataMessage block = dataBlock();
        block.header.deviceId = 1;
        block.header.nodeId = kNavigationUnitNode;
        block.dataLength = kHeadingItemSize;
        block.dataKind = kind;
        block.data = data;
        unit->onMessage(kHeadingNode, 2, 0, nullptr);
        sendBlock(*unit, block, 9);
        return;
    }
    case 3:
        if (node)
            sendReply(*node, kind, 10, length, data, Sender::Lookup);
        return;
    case 5:
        writeToFirstPort(data, static_cast<uint32_t>(length));
        return;
    case 10:
        if (node)
            sendReply(*node, kind, 15, length, data, Sender::Dummy);
        return;
    case 12:
        if (const auto at = byteAt(data, length, 17))
            sendReply(*at, kind, 17, length, data, Sender::Dummy, true);
        return;
    case 13:
    case 22:
        if (const auto at = byteAt(data, length, type == 13 ? 0 : 409600))
            sendReply(*at, kind, 10, length, data, Sender::Lookup);
        return;
    case 23:
        sendReply(40, kind, 10, length, data, Sender::Lookup);
        return;
    case 26:
        if (node)
            sendReply(*node, 8, 31, length, data, Sender::Lookup);
        return;
    case 501:
    case 502:
    case 503:
    case 504: {
        const uint16_t last = m_lastReplyNode.load();
        if (last < 40 || last > 44)
            return;
        handleDecoded(type, length, data);
        sendReply(last, kind, 10, length, data, Sender::Dummy);
        return;
    }
    default:
        handleDecoded(type, length, data);
        return;
    }
}

} // namespace console
