/*
 * Checks commands for a scanning-sonar or profiler head and turns each accepted one into a send
 * request, and passes remote-control data from the head on to the bus. setProperty hands command
 * records to sendCommand, which gives its request to the generic device's own setProperty.
 * onMessage handles decoded remote control and leaves other types to the base class. The kind of
 * head is fixed at construction and picks the rule set.
 */
#include "console/devices/mechanical/ScanningSonarDevice.h"

#include "console/StatusWords.h"

#include "console/devices/mechanical/records/HeadCommands.h"

#include "Echowright/Echowright.h"
#include "logger/Log.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace console {

namespace {

constexpr uint32_t kRemoteControlMessage = 31;
constexpr uint8_t kRemoteControlKind = 8;

} // namespace

// A type other than 5 becomes 3, so the base class's type and m_profiler agree.
ScanningSonarDevice::ScanningSonarDevice(uint32_t deviceId, int32_t deviceType)
    : GenericDevice(deviceId, deviceType == kProfilerDeviceType ? kProfilerDeviceType : kDeviceType)
    , m_profiler(deviceType == kProfilerDeviceType)
{
}

// shutdown() runs here because virtual calls made from the base destructor would no longer reach
// this class's onMessage.
ScanningSonarDevice::~ScanningSonarDevice() { shutdown(); }

uint32_t ScanningSonarDevice::setProperty(uint32_t id, uint32_t size, const void* data)
{
    if (id == 3 && data && size == sizeof(mechsonar::ProcessorCommand))
        return sendCommand(data);
    return GenericDevice::setProperty(id, size, data);
}

void ScanningSonarDevice::onMessage(uint32_t source, uint32_t type, int32_t length, const uint8_t* data)
{
    if (type != Processor::DecodedRemoteControl) {
        GenericDevice::onMessage(source, type, length, data);
        return;
    }
    if (!data || length <= 0)
        return;
    V4DataMessage block = replyBlock();
    block.header.deviceId = static_cast<uint16_t>(getDeviceId());
    block.header.nodeId = m_lastReplyNode.load();
    block.dataLength = static_cast<uint16_t>(std::min<int32_t>(length, 0xFFFF));
    block.dataKind = kRemoteControlKind;
    block.data = data;
    sendBlock(*this, block, kRemoteControlMessage);
}

uint32_t ScanningSonarDevice::sendCommand(const void* data)
{
    mechsonar::ProcessorCommand command;
    std::memcpy(&command, data, sizeof(command));
    const bool carriesBlock = m_profiler ? mechsonar::profilerCommandCarriesBlock(command.code)
                                         : mechsonar::commandCarriesBlock(command.code);
    const bool fits = m_profiler ? mechsonar::profilerCommandLengthFits(command.code, command.length)
                                 : mechsonar::commandLengthFits(command.code, command.length);
    // For example, code 10 with length 67 but a null data pointer is refused, as is unknown code
    // 99.
    if (!fits || (carriesBlock && !command.data)) {
        SYS_LOG(warning) << (m_profiler ? "Sub-bottom profiler " : "Scanning sonar ") << getDeviceId()
                         << ": command " << int(command.code) << " of " << command.length << " bytes refused";
        return status::UnusableData;
    }
    auto request = std::make_unique<echowright::SendToNodeConfig>();
    // The zeroed payloadLength stands for commands without a block: code 6 has length field 8 but
    // sends 0 payload bytes.
    std::memset(request.get(), 0, sizeof(*request));
    request->header.size = sizeof(echowright::SendToNodeConfig);
    request->header.kind = echowright::ConfigSendToNode;
    request->header.node = command.nodeLow;
    request->messageType = command.code;
    if (carriesBlock) {
        request->payloadLength = command.length;
        std::memcpy(request->payload, command.data, command.length);
    }
    // The qualified call skips this class's override, which takes property 3 as a command record.
    return GenericDevice::setProperty(3, sizeof(*request), request.get());
}

} // namespace console
