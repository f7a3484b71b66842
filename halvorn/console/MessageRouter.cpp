/*
 * Completes the header of a message a device publishes, then hands the message to the recorders
 * and the channel of the device's node. The node comes from the controller's node table, and the
 * message type picks the recorders and whether clients are reached by send or broadcast.
 */
#include "console/ClientApi.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"

namespace console {

namespace {

bool isPlaceholderId(uint16_t id) { return id == 0 || (id & 0xFFF0) == 0xFFF0; }

void toRecorder(NodeTable& nodes, uint16_t recorderNode, uint16_t senderNode, uint32_t type, uint32_t length,
                const uint8_t* data)
{
    if (const DevicePtr recorder = nodes.at(recorderNode))
        recorder->onMessage(senderNode, type, static_cast<int32_t>(length), data);
}

} // namespace

void onDeviceMessage(IDevice& sender, CommonInterfaceHeader& header, uint32_t type, uint32_t length,
                     const uint8_t* data)
{
    DeviceController& controller = DeviceController::instance();
    ChannelRegistry& channels = controller.channels();
    if (!channels.started())
        return;

    NodeTable& nodes = controller.nodeTable();
    const uint16_t node = nodes.indexOf(&sender);
    // A sender that is not in the table has no channel to publish on, so its message is dropped.
    if (node == kNoNode)
        return;
    const uint16_t senderId = static_cast<uint16_t>(sender.getDeviceId());

    header.length = length;
    // Messages from the two recorder nodes keep the time already in their header.
    if (node != kLogSetRecorderNode && node != kEcdRecorderNode)
        header.time = timeNowSeconds();
    if (header.nodeId == 0)
        header.nodeId = node;
    // Ids 0 and 0xFFF0 to 0xFFFF give way to the sender's id: 0xFFFE & 0xFFF0 is 0xFFF0, so it is
    // replaced.
    if (isPlaceholderId(header.deviceId))
        header.deviceId = senderId;

    if (isRecordable(type)) {
        toRecorder(nodes, kEcdRecorderNode, node, type, length, data);
        toRecorder(nodes, kLogSetRecorderNode, node, type, length, data);
        if (type == MsgSonarStatus)
            channels.broadcast(node, type, length, data);
        else
            channels.send(node, type, length, data);
    } else if (type == MsgDeviceStatus || type == MsgDecodedReply) {
        channels.broadcast(node, type, length, data);
    } else if (type == MsgReplayedEcdFrame) {
        // Clients get this type from whichever node sends it, but the log-set recorder gets it
        // only from the ECD recorder's node.
        if (node == kEcdRecorderNode)
            toRecorder(nodes, kLogSetRecorderNode, kEcdRecorderNode, type, length, data);
        channels.send(node, type, length, data);
    } else {
        channels.send(node, type, length, data);
    }
}

} // namespace console
