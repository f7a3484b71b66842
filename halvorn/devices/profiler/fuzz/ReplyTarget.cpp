// Payloads of the back end's messages into the profiler's node, whose
// decoded replies go straight on to its model: first byte the message (bits
// 0-2: 10, 15, 17, 31, 9 or 2), second the reply kind, the rest the payload,
// handed over as an exact-size copy with its length. Whatever node and model
// make of it, they must read nothing outside the payload.

#include "framework/base/DeviceCatalogue.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/node/DeviceSubBottomProfilerNode.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceStatusMessage.h"
#include "console/devices/generic/V4DataMessage.h"

#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const std::shared_ptr<gui::DeviceSubBottomProfiler> model = [] {
        auto m = std::make_shared<gui::DeviceSubBottomProfiler>(gui::DeviceCatalogue().findType(25));
        m->setDeviceID(15);
        return m;
    }();
    static gui::DeviceSubBottomProfilerNode node(model, 15);
    static const bool attached = [] {
        node.attach();
        return true;
    }();
    (void)attached;
    const rdx::UInt32 types[] = {console::MsgV4Reply, console::MsgDecodedReply, console::MsgFirmwareStatus, 31, 9,
                                 console::MsgDeviceStatus, console::MsgV4Reply, console::MsgV4Reply};
    const rdx::UInt32 type = types[data[0] & 7];
    const std::vector<std::uint8_t> payload(data + 2, data + size);
    if (type == console::MsgDeviceStatus) {
        // A status message is the payload itself, cut or padded to the record.
        console::DeviceStatusMessage status;
        if (!payload.empty())
            std::memcpy(&status, payload.data(), std::min(payload.size(), sizeof status));
        node.onMessage(node.nodeID(), type, static_cast<rdx::UInt32>(std::min(payload.size(), sizeof status)),
                       reinterpret_cast<const char*>(&status));
        return 0;
    }
    console::V4DataMessage message;
    message.header.length = sizeof message;
    message.dataKind = data[1];
    message.dataLength = static_cast<std::uint16_t>(std::min<std::size_t>(payload.size(), 0xFFFF));
    message.data = payload.empty() ? nullptr : payload.data();
    node.onMessage(node.nodeID(), type, sizeof message, reinterpret_cast<const char*>(&message));
    return 0;
}
