// Payloads of the back end's messages into the bathymetric node's decoder:
// first byte the message (bits 0-1: 10, 9, 15 or 17), second the reply kind,
// the rest the payload, handed over as an exact-size copy with its length.
// With bit 2 of the first byte set, the rest is instead the message itself
// (never of a data block's size: a block carries an address, which only the
// back end makes). Whatever the node makes of it, it must read nothing
// outside what it was given.

#include "devices/bathy/node/DeviceBathyNode.h"
#include "devices/bathy/model/DeviceBathy.h"
#include "framework/base/DeviceCatalogue.h"

#include "console/ConsoleMessages.h"
#include "console/devices/generic/V4DataMessage.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const std::shared_ptr<gui::DeviceBathy> model =
        std::make_shared<gui::DeviceBathy>(gui::DeviceCatalogue().findType(gui::DeviceBathy::kTypeId));
    static gui::DeviceBathyNode node(model, 40);
    const rdx::UInt32 types[] = {console::MsgV4Reply, console::MsgV4Data, console::MsgDecodedReply,
                                 console::MsgFirmwareStatus};
    const std::vector<std::uint8_t> payload(data + 2, data + size);
    if (data[0] & 4) {
        if (payload.size() != sizeof(console::V4DataMessage) && !payload.empty())
            node.onMessage(node.nodeID(), types[data[0] & 3], static_cast<rdx::UInt32>(payload.size()),
                           reinterpret_cast<const char*>(payload.data()));
        return 0;
    }
    console::V4DataMessage message;
    message.header.length = sizeof message;
    message.dataKind = data[1];
    message.dataLength = static_cast<std::uint16_t>(std::min<std::size_t>(payload.size(), 0xFFFF));
    message.data = payload.empty() ? nullptr : payload.data();
    node.onMessage(node.nodeID(), types[data[0] & 3], sizeof message, reinterpret_cast<const char*>(&message));
    return 0;
}
