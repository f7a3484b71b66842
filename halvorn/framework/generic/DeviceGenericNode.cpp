/*
 * Links a generic device model to its back-end node. Signals from the model become property
 * messages, and onMessage turns status and data messages back into signals or calls to the
 * family's record handlers. The node may start unbound; the first matching status gives it its
 * real id, and later port changes then go to that node.
 */
#include "framework/generic/DeviceGenericNode.h"

#include "framework/base/TextChecks.h"
#include "framework/generic/DeviceGeneric.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/ConsoleMessages.h"
#include "console/CustomDeviceRequest.h"
#include "console/DeviceStatusMessage.h"

#include <cstring>


namespace gui {

namespace {

constexpr rdx::UInt16 kOpenNode = 230;
constexpr std::uint32_t kNoInstance = 0xFFFF;

} // namespace

DeviceGenericNode::DeviceGenericNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
    : ClientNode(nodeID), m_device(device)
{
    qRegisterMetaType<std::string>("std::string");
    if (m_device) {
        linkModel(m_device.get());
        // Read before connecting, because the signal reports only later changes.
        m_deviceID = m_device->getDeviceID();
        // Direct: the id is read on the delivering thread, so it is kept here as an atomic copy.
        connect(m_device.get(), &DeviceBase::deviceIDChanged, this, [this](uint id) { m_deviceID = id; },
                Qt::DirectConnection);
    }
}

void DeviceGenericNode::connectDevice()
{
    // The cast also gives null for a missing model, so one test covers both cases.
    auto* device = dynamic_cast<DeviceGeneric*>(m_device.get());
    if (!device)
        return;
    // A device behind a hub gets no open or baud rate link, but its close request and the status
    // links below are still connected. The answer is taken once, at connection time.
    if (!device->isAttachedThroughHub()) {
        connect(device, &DeviceGeneric::openDevice, this, &DeviceGenericNode::onOpenDevice);
        connect(device, &DeviceGeneric::setBaudRate, this, &DeviceGenericNode::onSetBaudRate);
    }
    connect(device, &DeviceGeneric::closeDevice, this, &DeviceGenericNode::onCloseDevice);
    connect(this, &ClientNode::nodeConnected, device, &DeviceGeneric::onConnectedToNode);
    connect(this, &DeviceGenericNode::processAsciiString, device, &DeviceGeneric::onProcessAsciiString);
    connect(this, &DeviceGenericNode::setAlive, &device->getStatus(), &DeviceStatus::onSetAlive);
    connect(this, &ClientNode::nodeIDChanged, device, &DeviceGeneric::onNodeIDChanged);
}

void DeviceGenericNode::detach()
{
    // On the unbound node the Open property means an open request, so the one-byte close is sent
    // only from a bound node.
    if (nodeID() == kUnboundNode)
        return;
    std::uint8_t close = 1;
    sendOwnProperty(genericprop::Open, sizeof(close), &close);
}

void DeviceGenericNode::onCloseDevice()
{
    std::uint8_t close = 1;
    sendOwnProperty(genericprop::Open, sizeof(close), &close);
}

void DeviceGenericNode::onOpenDevice(std::string portName, int baudRate)
{
    if (portName.empty())
        return;
    const rdx::UInt16 id = nodeID();
    // No device node of its own exists yet, so the full request is sent: node 255 uses property 1
    // and node 230 uses property 0. A node already bound, say 12, gets just the new port name.
    if (id == kUnboundNode || id == kOpenNode) {
        console::CustomDeviceRequest request;
        request.kind = static_cast<std::uint32_t>(m_connectionKind);
        request.baudRate = static_cast<std::uint32_t>(validBaudRate(baudRate));
        request.portName = portName;
        request.deviceId = m_deviceID.load();
        request.familyBase = kNoInstance;
        const rdx::UInt32 property = id == kUnboundNode ? genericprop::Open : genericprop::OpenOn230;
        emit setProperty(id, property, sizeof(request), &request);
        return;
    }
    // The value is the std::string object itself, so the size is that of the object and not of the
    // text, and the pointer holds only until this slot returns.
    sendOwnProperty(genericprop::PortName, sizeof(portName), &portName);
}

void DeviceGenericNode::onSetBaudRate(int baudRate)
{
    std::uint32_t rate = static_cast<std::uint32_t>(validBaudRate(baudRate));
    sendOwnProperty(genericprop::BaudRate, sizeof(rate), &rate);
}

void DeviceGenericNode::onOnline(bool isOnline)
{
    std::uint8_t online = isOnline ? 1 : 0;
    sendOwnProperty(genericprop::Online, sizeof(online), &online);
}

void DeviceGenericNode::sendData(std::uint32_t size, const std::uint8_t* bytes)
{
    std::vector<std::uint8_t> copy(bytes, bytes + size);
    sendOwnProperty(genericprop::RawBytes, size, copy.data());
}

console::GenericRequestBlock requestBlock(const GenericRequest& request)
{
    console::GenericRequestBlock block;
    // Data decides the length when there is some: 12 bytes give 12 whatever request.length says.
    // Without data, request.length goes out with a null pointer.
    block.length = request.data.empty() ? request.length : static_cast<std::uint16_t>(request.data.size());
    block.code = request.code;
    block.nodeLow = request.nodeLow;
    block.data = request.data.empty() ? nullptr : request.data.data();
    return block;
}

void DeviceGenericNode::sendRequest(const GenericRequest& request)
{
    // The back end reads the data during the call, while `request` lives.
    console::GenericRequestBlock block = requestBlock(request);
    sendOwnProperty(genericprop::Request, sizeof(block), &block);
}

void DeviceGenericNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    if (!value)
        return;
    if (msgType == console::MsgDeviceStatus) {
        if (size < sizeof(console::DeviceStatusMessage))
            return;
        console::DeviceStatusMessage status;
        std::memcpy(&status, value, sizeof(status));
        // The message carries only the low 16 bits of the device id, so a device with id 0x12345
        // matches 0x2345.
        if (status.deviceType != m_statusCode || status.header.deviceId != (m_deviceID.load() & 0xFFFF))
            return;
        emit setAlive(status.state == 1);
        // Only a status delivered for the unbound node rebinds; once bound, later ones just update
        // the alive state.
        if (node == kUnboundNode)
            setNodeID(status.header.nodeId);
        return;
    }
    if (msgType != console::MsgV4Data || size != sizeof(SensorDataMessage))
        return;
    // Copied out because a char pointer promises no alignment for the struct.
    SensorDataMessage data;
    std::memcpy(&data, value, sizeof(data));
    if (data.header.length != size)
        return;
    // The order matters: kind 0 is taken as text and kind 19 as configuration before
    // m_dataRecordKind is compared, so a family using either value would get no data records.
    if (data.kind == datakind::Text)
        emit processAsciiString(textOfRecord(data));
    else if (data.kind == datakind::Configuration && data.record)
        processConfigRecord(data.record);
    else if (data.kind == m_dataRecordKind && data.record)
        processDataRecord(data.record);
}

} // namespace gui
