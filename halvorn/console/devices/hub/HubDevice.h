#pragma once
// What the two hubs share: publishing a reply on behalf of the device that
// stands for the instrument's node, creating a dummy for it where asked.

#include "console/devices/generic/GenericDevice.h"

#include <optional>

namespace console {

class HubDevice : public GenericDevice {
public:
    using GenericDevice::GenericDevice;

protected:
    enum class Sender { Dummy, Lookup };

    // The device type of a dummy for an instrument node (2-9, 15-19, 40-44, 85).
    static std::optional<int32_t> dummyTypeFor(uint16_t node);
    // Byte `offset` of an item, when the item has it.
    static std::optional<uint16_t> byteAt(const uint8_t* data, int32_t length, size_t offset);

    // The reply block (class 1) with the node, kind and item, sent as
    // `messageType` by: the hub for nodes outside the instrument ranges (and
    // for `ownNodes`), else the device at the node (created as a dummy when
    // `find` says so); nothing when there is none.
    void sendReply(uint16_t node, uint8_t kind, uint32_t messageType, int32_t length, const uint8_t* data, Sender find,
                   bool nodeAsDeviceId = false, bool hubNodesAsSelf = false);
    // The device at an instrument node, created as a dummy of the range's type when absent.
    DevicePtr dummyAt(uint16_t node);
};

} // namespace console
