/*
 * Links the navigation hub's model to its back-end device. Incoming messages are decoded by
 * decodeNavMessage and leave onMessage as one signal per kind, which attach has connected to the
 * model, its status or its two firmware objects. Requests from the model take one of two ways out:
 * commands go through sendCommand as a V4 block, and port and baud-rate requests go through
 * sendPortRequest. Both end in setProperty with the address of a local, so the receiver must read
 * it during the emit. The node id gates several requests, and m_hubAlive, set from messages, gates
 * the remote keys.
 */
#include "devices/positioning/node/DeviceZephalNavNode.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/node/NavMessageDecoder.h"
#include "devices/positioning/records/OutputRoutingWire.h"
#include "devices/positioning/records/NavConfigWire.h"
#include "devices/positioning/warning/DiverDistressWarning.h"

#include "framework/base/TextChecks.h"

#include "console/CustomDeviceRequest.h"
#include "console/GenericRequestBlock.h"

#include <algorithm>
#include <cstring>

namespace gui {

namespace {

constexpr std::uint32_t kRequestKindPort = 2;
constexpr std::uint32_t kRequestKindBaud = 10;
// Stored in an unsigned field, so it leaves as 0xFFFFFFFF.
constexpr std::int32_t kNoV4Node = -1;
constexpr const char* kHubEName = "Hub E";
constexpr int kHubEBaud = 57600;

} // namespace

DeviceZephalNavNode::DeviceZephalNavNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
    : ClientNode(nodeID), m_device(std::dynamic_pointer_cast<DeviceZephalNav>(device))
{
    positioning::registerNavMetaTypes();
}

// Two different ids mean that there is no device. The id is read once, so both tests see the same
// value.
bool DeviceZephalNavNode::isBound() const
{
    const rdx::UInt16 id = nodeID();
    return id != kUnboundNode && id != kNoNode;
}

void DeviceZephalNavNode::attach()
{
    if (DeviceZephalNav* device = m_device.get()) {
        using M = DeviceZephalNav;
        using N = DeviceZephalNavNode;
        linkModel(device);
        connect(device, &M::setNavConfig, this, &N::onSetNavConfig);
        connect(device, &M::setWayholdUserConfig, this, &N::onSetWayholdUserConfig);
        connect(device, &M::setNavPipitSenUserConfig, this, &N::onSetNavPipitSenUserConfig);
        connect(device, &M::setNavAHRSUserConfig, this, &N::onSetNavAHRSUserConfig);
        connect(device, &M::setRemV4Config, this, &N::onSetRemV4Config);
        connect(device, &M::setDiverAlarmAck, this, &N::onSetDiverAlarmAck);
        connect(device, &M::sendNavDataMsg, this, &N::onSendNavDataMsg);
        connect(device, &M::sendNavCompassMsg, this, &N::onSendNavCompassMsg);
        connect(device, &M::closeDevice, this, &N::onCloseDevice);
        connect(device, &M::rebootWayhold, this, &N::onRebootWayhold);
        connect(device, &M::rebootAttNode, this, &N::onRebootAttNode);
        connect(device, &M::queryUserCfg, this, &N::onQueryUserCfg);
        connect(device, &M::attachToNode, this, &N::onAttachToNode);
        connect(device, &M::openPort, this, &N::onOpenPort);
        connect(device, &M::closePort, this, &N::onClosePort);
        connect(device, &M::changePort, this, &N::onChangePort);
        connect(device, &M::setBaudRate, this, &N::onSetBaudRate);
        connect(device, &M::setHubEBaudRate, this, &N::onSetHubEBaudRate);
        connect(device, &M::setAHRSBaudRate, this, &N::onSetAHRSBaudRate);
        connect(device, &M::fpgaCalibrate, this, &N::onFpgaCalibrate);
        connect(device, &M::fpgaZeroCalibrate, this, &N::onFpgaZeroCalibrate);
        connect(device, &M::setMagFilterPeriod, this, &N::onSetMagFilterPeriod);
        connect(device, &M::resetAHRSOrientation, this, &N::onResetAHRSOrientation);
        connect(device, &M::resetAHRSHeading, this, &N::onResetAHRSHeading);
        connect(device, &M::undoResetAHRSOrientation, this, &N::onUndoResetAHRSOrientation);
        connect(device, &M::abortAHRSCalibration, this, &N::onAbortAHRSCalibration);
        connect(device, &M::writeAHRSResults, this, &N::onWriteAHRSResults);
        connect(device, &M::gotoConfigAHRSDevice, this, &N::onGotoConfigAHRSDevice);
        connect(device, &M::stopAHRSCalibration, this, &N::onStopAHRSCalibration);
        connect(device, &M::rebootAHRS, this, &N::onRebootAHRS);
        connect(device, &M::restoreAHRS, this, &N::onRestoreAHRS);
        connect(device, &M::setHubEOn, this, &N::onSetHubEOn);
        connect(device, &M::scanForAHRSDevice, this, &N::onScanForAHRSDevice);
        connect(device, &M::resetMFMResults, this, &N::onResetMFMResults);
        connect(device, &M::setAHRSNoRotation, this, &N::onSetAHRSNoRotation);
        connect(device, &M::setGyrosOn, this, &N::onSetGyrosOn);

        // The opposite direction: what onMessage emits. Under Qt's automatic connection a slot is
        // queued when the emitting thread is not the model's own, so the records are passed by
        // value.
        connect(this, &N::processNavDataMsg, device, &M::onProcessNavDataMsg);
        connect(this, &N::processNavPingID, device, &M::onProcessNavPingID);
        connect(this, &N::processNavDiagRec, device, &M::onProcessNavDiagRec);
        connect(this, &N::processNavStatusRec, device, &M::onProcessNavStatusRec);
        connect(this, &N::processNavDiverRec, device, &M::onProcessNavDiverRec);
        connect(this, &N::processNavAHRSRawData, device, &M::onProcessNavAHRSRawData);
        connect(this, &N::processNavVersionMsg, device, &M::onProcessNavVersionMsg);
        connect(this, &N::processWayholdBBUserMsg, device, &M::onProcessWayholdBBUserMsg);
        connect(this, &N::processNavAHRSBBUserMsg, device, &M::onProcessNavAHRSBBUserMsg);
        connect(this, &N::processNavPipitSenBBUserMsg, device, &M::onProcessNavPipitSenBBUserMsg);
        connect(this, &N::processNavFpgaVersionMsg, device, &M::onProcessNavFpgaVersionMsg);
        connect(this, &N::processNavFpgaCalibrationMsg, device, &M::onProcessNavFpgaCalibrationMsg);
        connect(this, &N::processNavCompassRecord, device, &M::onProcessNavCompassRecord);
        connect(this, &N::processNavGPSRecord, device, &M::onProcessNavGPSRecord);
        connect(this, &N::processNavREMV4String, device, &M::onProcessNavREMV4String);
        connect(this, &N::processNavProgStatusMsg, device, &M::onProcessNavProgStatusMsg);
        connect(this, &N::setV4Status, device, &M::onSetV4Status);
        connect(this, &N::setAlive, &device->getStatus(), &DeviceStatus::onSetAlive);
        connect(this, &ClientNode::nodeConnected, device, &M::onConnectedToNode);
        // The device is given as context object as well as captured: Qt then runs the lambda on
        // the device's thread and drops the connection when the device is destroyed, so the
        // captured pointer is not used after that.
        connect(this, &N::setExternalVelocityOfSound, device,
                [device](rdx::UInt16 node, float vos) { device->onSetExternalVelocityOfSound(node, vos); });
        connect(this, &N::hubKeyPressed, device, &M::onHubKey);

        DeviceFirmware* hub = &device->hubFirmware();
        DeviceFirmware* att = &device->attitudeFirmware();
        linkModel(hub);
        linkModel(att);
        connect(hub, &DeviceFirmware::updateFirmware, this, &N::onUpdateFirmware);
        connect(hub, &DeviceFirmware::cancelUpdate, this, &N::onCancelFirmwareUpdate);
        connect(att, &DeviceFirmware::updateFirmware, this, &N::onUpdateFirmwareAtt);
        connect(att, &DeviceFirmware::cancelUpdate, this, &N::onCancelFirmwareUpdateAtt);
        // Both firmware objects hear every status, because the signal carries only text, percent
        // and state and nothing that names the unit being programmed.
        connect(this, &N::firmwareUpdateStatus, hub, &DeviceFirmware::onFirmwareUpdateStatus);
        connect(this, &N::firmwareUpdateStatus, att, &DeviceFirmware::onFirmwareUpdateStatus);
    }
    // Comes after all the connections, so that the model's onConnectedToNode receives it. Without
    // a model it is still emitted.
    emit nodeConnected();
}

// ---- Messages.

void DeviceZephalNavNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    using D = positioning::DecodedNavMessage;
    // The decoder gets both the sender's id and our own, and returns one value whose kind says
    // which member is filled; a case must read only the member of its kind. A kind without a case
    // here would be dropped without a signal.
    D m = positioning::decodeNavMessage(node, msgType, size, value, nodeID());
    switch (m.kind) {
    case D::Nothing: return;
    case D::SoundSpeed: emit setExternalVelocityOfSound(static_cast<rdx::UInt16>(node), m.soundSpeed); return;
    case D::Alive:
        // Stored before the signal, so a slot that runs at once already finds the new state in
        // force.
        m_hubAlive = m.alive;
        emit setAlive(m.alive);
        return;
    case D::Compass: emit processNavCompassRecord(m.compass); return;
    case D::Gps: emit processNavGPSRecord(m.gps); return;
    case D::OutputText: emit processNavREMV4String(m.text); return;
    case D::Version: emit processNavVersionMsg(m.version); return;
    case D::PipitReply: emit processNavPipitSenBBUserMsg(m.pipit); return;
    case D::AhrsReply: emit processNavAHRSBBUserMsg(m.ahrs); return;
    case D::WayholdReply: emit processWayholdBBUserMsg(m.wayhold); return;
    case D::FpgaVersion: emit processNavFpgaVersionMsg(m.fpgaVersion); return;
    case D::FpgaCalibration: emit processNavFpgaCalibrationMsg(m.calibration); return;
    case D::Fix: emit processNavDataMsg(m.fix); return;
    case D::PingId: emit processNavPingID(m.pingId); return;
    case D::Diagnostics: emit processNavDiagRec(m.diagnostics); return;
    case D::AliveStatus:
        // A status packet proves by itself that the hub is heard, so the keys work without waiting
        // for an Alive message.
        m_hubAlive = true;
        emit setV4Status(m.aliveStatus);
        return;
    case D::Programming:
        emit processNavProgStatusMsg(m.programming);
        // The same progress in parts, for the firmware objects; the signal before it hands the
        // model the whole record.
        emit firmwareUpdateStatus(m.programming.text, m.programming.percent, m.programming.state);
        return;
    case D::InterrogationStatus: emit processNavStatusRec(m.status); return;
    case D::DiverStatus: emit processNavDiverRec(m.diver); return;
    case D::AhrsRaw: emit processNavAHRSRawData(m.raw); return;
    case D::Key:
        // A remote unit drives the window's keys only from a hub we are bound to and hear.
        if (isBound() && m_hubAlive.load())
            emit hubKeyPressed(m.key);
        return;
    }
}

// ---- Property 3: the V4 command block.

void DeviceZephalNavNode::sendCommand(std::uint8_t code, std::uint16_t length, const void* payload, int destination,
                                      int target)
{
    console::GenericRequestBlock block;
    block.length = length;
    block.code = code;
    // Two addresses are in play: destination is the unit named inside the block, target the node
    // whose property is set. A negative value means our own id, while 0 is a real address. With
    // node id 0x015A and both at -1, nodeLow becomes 0x5A and the property goes to 0x015A; with a
    // destination of 7, only nodeLow changes.
    block.nodeLow = static_cast<std::uint8_t>(destination >= 0 ? destination : (nodeID() & 0xFF));
    block.data = payload;
    // The back end reads the payload during this call, while it lives.
    emit setProperty(static_cast<rdx::UInt16>(target >= 0 ? target : nodeID()), navprop::Command, sizeof(block),
                     &block);
}

// The vector, often a temporary of the caller, lives until this call ends, which is as long as its
// address is needed. An empty one is sent as null with length 0. The length has 16 bits, so a
// payload may have at most 65535 bytes.
void DeviceZephalNavNode::sendBytes(std::uint8_t code, const std::vector<std::uint8_t>& payload, int destination,
                                    int target)
{
    sendCommand(code, static_cast<std::uint16_t>(payload.size()), payload.empty() ? nullptr : payload.data(),
                destination, target);
}

void DeviceZephalNavNode::onSetNavConfig(Processor::NavConfig config)
{
    // The configuration holds texts and a set, which never leave the process as
    // objects: the hub is sent its wire form, every processing setting with it.
    const positioning::NavConfigWire wire = positioning::navConfigWire(config);
    sendCommand(CmdNavConfig, static_cast<std::uint16_t>(wire.size()), wire.data());
}

void DeviceZephalNavNode::onSetWayholdUserConfig(positioning::WayholdUserCfg config)
{
    sendCommand(CmdUserConfig, positioning::WayholdUserCfg::kSize, config.bytes.data());
}

void DeviceZephalNavNode::onSetNavAHRSUserConfig(positioning::NavAHRSUserCfg config)
{
    // The block goes in its wire form: the text it holds never leaves the process as an object.
    const auto wire = config.toWire();
    // Only the destination is given, so the property is still set on our own node and the block
    // names the AHRS as the unit meant.
    sendCommand(CmdUserConfig, static_cast<std::uint16_t>(wire.size()), wire.data(), positioning::kAhrsNode);
}

void DeviceZephalNavNode::onSetNavPipitSenUserConfig(positioning::PipitSenUserCfg config)
{
    // Here the target is given too: the property is set on the attitude node itself and not on
    // ours.
    sendCommand(CmdUserConfig, positioning::PipitSenUserCfg::kSize, config.bytes.data(), positioning::kAttitudeNode,
                positioning::kAttitudeNode);
}

void DeviceZephalNavNode::onSetRemV4Config(devset::OutputRouting outputs)
{
    // The routing holds texts, which never leave the process as objects: it goes in its wire form.
    const positioning::OutputRoutingWire wire = positioning::outputRoutingWire(outputs);
    sendCommand(CmdOutputs, static_cast<std::uint16_t>(wire.size()), wire.data());
}

void DeviceZephalNavNode::onSetDiverAlarmAck(uchar unit) { sendBytes(CmdDiverAlarmAck, {unit}); }

// Needs a bound node. Unbound, it sends a port request instead, with the None entry as port and 90
// as device id, and the fix is not kept. The id is not changed here, so each further fix repeats
// the request until the node is bound.
void DeviceZephalNavNode::onSendNavDataMsg(positioning::ZeRavQXNavDataMsg message)
{
    if (!isBound()) {
        // A replayed fix for the outputs: the back end is asked for the hub's device first.
        sendPortRequest(navprop::StatusRequest, kRequestKindPort, 115200, "<None>", 90, 90, kUnboundNode);
        return;
    }
    sendCommand(CmdFixToOutputs, positioning::ZeRavQXNavDataMsg::kSize, message.bytes.data());
}

void DeviceZephalNavNode::onSendNavCompassMsg(VQF::CompassDataRecord record)
{
    // The record goes as its memory image, padding included, so the reader must use the same
    // struct layout. It is addressed to the hub whatever our own id is.
    sendCommand(CmdHeadingToOutputs, sizeof(record), &record, positioning::kHubNode, positioning::kHubNode);
}

void DeviceZephalNavNode::onRebootWayhold() { sendCommand(CmdReboot, kEmptyCommandLength, nullptr); }

void DeviceZephalNavNode::onRebootAttNode()
{
    sendCommand(CmdReboot, kEmptyCommandLength, nullptr, positioning::kAttitudeNode);
}

// The queried unit goes into the block only; the query is sent through our own node. A length of 0
// marks that there is no data.
void DeviceZephalNavNode::onQueryUserCfg(uchar node) { sendCommand(CmdQueryUserConfig, 0, nullptr, node); }

// The parameter hides the method of the same name, hence this->. The test is against kUnboundNode
// alone, so it is wider than isBound: a node with id kNoNode still asks to be added.
void DeviceZephalNavNode::onAttachToNode(rdx::UInt16 nodeID)
{
    if (this->nodeID() != kUnboundNode)
        emit addClientToNode(nodeID, this);
}

// Serves both firmware objects, and only the destination tells the units apart: -1 is our own
// node. The name hub.bin with type 1 gives 7 + 1 = 8 bytes; the name has no closing zero, so it
// ends one byte before the payload does.
void DeviceZephalNavNode::sendFirmware(std::string filename, int firmwareType, int destination)
{
    if (!isBound())
        return;
    // The image file's name, then its firmware type in the last byte.
    std::vector<std::uint8_t> data(filename.begin(), filename.end());
    data.push_back(static_cast<std::uint8_t>(firmwareType));
    sendBytes(CmdUpdateFirmware, data, destination);
}

void DeviceZephalNavNode::onUpdateFirmware(std::string filename, int firmwareType)
{
    sendFirmware(std::move(filename), firmwareType, -1);
}

void DeviceZephalNavNode::onUpdateFirmwareAtt(std::string filename, int firmwareType)
{
    sendFirmware(std::move(filename), firmwareType, positioning::kAttitudeNode);
}

void DeviceZephalNavNode::onCancelFirmwareUpdate()
{
    if (isBound())
        sendCommand(CmdCancelFirmware, kEmptyCommandLength, nullptr);
}

void DeviceZephalNavNode::onCancelFirmwareUpdateAtt()
{
    if (isBound())
        sendCommand(CmdCancelFirmware, kEmptyCommandLength, nullptr, positioning::kAttitudeNode);
}

// The port is always Hub E, and the first argument is not used. strncpy fills the space after the
// name with zeros up to the last byte, which it leaves as the record was constructed. The rate is
// passed on as given, without validBaudRate.
void DeviceZephalNavNode::onScanForAHRSDevice(uint, int baud)
{
    AhrsScanRecord record;
    std::strncpy(record.portName, kHubEName, sizeof(record.portName) - 1);
    record.baudRate = baud;
    sendCommand(CmdScanForAhrs, sizeof(record), &record);
}

// Commands without data pass null, but their lengths differ: some use 0, others
// kEmptyCommandLength. The length travels in the block, so keep the one each code has.
void DeviceZephalNavNode::onStopAHRSCalibration() { sendCommand(CmdStopAhrsCalibration, 0, nullptr); }
void DeviceZephalNavNode::onAbortAHRSCalibration() { sendCommand(CmdAbortAhrsCalibration, 0, nullptr); }
void DeviceZephalNavNode::onGotoConfigAHRSDevice() { sendCommand(CmdAhrsConfigMode, 0, nullptr); }
void DeviceZephalNavNode::onWriteAHRSResults() { sendCommand(CmdWriteAhrsResults, 0, nullptr); }
void DeviceZephalNavNode::onResetAHRSOrientation(bool isStoring)
{
    // The flag is sent as one byte, 1 or 0, so the payload does not depend on how bool is stored.
    sendBytes(CmdResetAhrsOrientation, {static_cast<std::uint8_t>(isStoring ? 1 : 0)});
}
void DeviceZephalNavNode::onUndoResetAHRSOrientation() { sendCommand(CmdUndoOrientationReset, 0, nullptr); }
void DeviceZephalNavNode::onSetAHRSNoRotation() { sendCommand(CmdAhrsNoRotation, kEmptyCommandLength, nullptr); }
void DeviceZephalNavNode::onResetAHRSHeading(bool isStoring)
{
    sendBytes(CmdResetAhrsHeading, {static_cast<std::uint8_t>(isStoring ? 1 : 0)});
}
void DeviceZephalNavNode::onRebootAHRS() { sendCommand(CmdRebootAhrs, 0, nullptr); }
void DeviceZephalNavNode::onFpgaCalibrate() { sendCommand(CmdFpgaCalibrate, kEmptyCommandLength, nullptr); }
void DeviceZephalNavNode::onFpgaZeroCalibrate() { sendCommand(CmdFpgaZeroCalibrate, kEmptyCommandLength, nullptr); }
void DeviceZephalNavNode::onSetGyrosOn(bool on) { sendBytes(CmdGyros, {static_cast<std::uint8_t>(on ? 1 : 0)}); }
void DeviceZephalNavNode::onRestoreAHRS() { sendCommand(CmdRestoreAhrs, 0, nullptr); }
void DeviceZephalNavNode::onSetAHRSBaudRate() { sendCommand(CmdAhrsBaudRate, 0, nullptr); }
void DeviceZephalNavNode::onResetMFMResults() { sendCommand(CmdResetMfm, 0, nullptr); }
void DeviceZephalNavNode::onSetMagFilterPeriod(uint timeSecs)
{
    // Copied into a 32-bit variable to fix the payload at 4 bytes, whatever the width of uint.
    const std::uint32_t seconds = timeSecs;
    sendCommand(CmdMagFilterPeriod, sizeof(seconds), &seconds);
}

// ---- Port requests.

void DeviceZephalNavNode::sendPortRequest(rdx::UInt32 property, std::uint32_t kind, int baudRate,
                                          const std::string& name, std::uint32_t instance, std::int32_t v4Node,
                                          rdx::UInt16 target)
{
    // Every port and rate request is built here, so the rate passes through validBaudRate in one
    // place. The instance becomes the device id and v4Node the family base, as unsigned values.
    // The property decides what is done with the port; the target is the node that gets it,
    // kUnboundNode when there is no device yet.
    console::CustomDeviceRequest request;
    request.kind = kind;
    request.baudRate = static_cast<std::uint32_t>(validBaudRate(baudRate));
    request.portName = name;
    request.deviceId = instance;
    request.familyBase = static_cast<std::uint32_t>(v4Node);
    emit setProperty(target, property, sizeof(request), &request);
}

// Asks for more than isBound does: only a node whose id is exactly the hub's may open a port.
void DeviceZephalNavNode::onOpenPort(std::string portName, int baudRate, uint instance)
{
    if (!portName.empty() && nodeID() == positioning::kHubNode)
        sendPortRequest(navprop::OpenPort, kRequestKindPort, baudRate, portName, instance, positioning::kHubNode,
                        nodeID());
}

// Unlike opening, this does not require the hub's id, but the None entry is refused, since it
// names no port to close.
void DeviceZephalNavNode::onClosePort(std::string portName, int baudRate, uint instance)
{
    if (!portName.empty() && portName != "<None>")
        sendPortRequest(navprop::ClosePort, kRequestKindPort, baudRate, portName, instance, positioning::kHubNode,
                        nodeID());
}

// The None entry is let through here, unlike in onClosePort.
void DeviceZephalNavNode::onChangePort(std::string portName, int baudRate, uint instance)
{
    if (!portName.empty() && nodeID() == positioning::kHubNode)
        sendPortRequest(navprop::ChangePort, kRequestKindPort, baudRate, portName, instance, positioning::kHubNode,
                        nodeID());
}

// Identifies the port by instance alone: the name is empty and no V4 node is given. It has a
// request kind of its own, and there is no test of the node id.
void DeviceZephalNavNode::onSetBaudRate(int baudRate, uint instance)
{
    sendPortRequest(navprop::SetBaudRate, kRequestKindBaud, baudRate, std::string(), instance, kNoV4Node, nodeID());
}

// The port is fixed, Hub E as instance 1, so the caller gives only the rate.
void DeviceZephalNavNode::onSetHubEBaudRate(int baudRate)
{
    if (nodeID() == positioning::kHubNode)
        sendPortRequest(navprop::HubEBaudRate, kRequestKindPort, baudRate, kHubEName, 1, positioning::kHubNode,
                        nodeID());
}

// On and off differ only in the property. Both carry 57600, even after onSetHubEBaudRate has sent
// another rate, because this node does not store that rate.
void DeviceZephalNavNode::onSetHubEOn(bool on)
{
    if (nodeID() == positioning::kHubNode)
        sendPortRequest(on ? navprop::HubEOn : navprop::HubEOff, kRequestKindPort, kHubEBaud, kHubEName, 1,
                        positioning::kHubNode, nodeID());
}

} // namespace gui
