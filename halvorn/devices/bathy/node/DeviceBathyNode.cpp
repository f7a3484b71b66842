/*
 * Translates between the model's Qt signals and the back end's node properties and messages.
 * attach() wires both directions; from then on the request slots pack their arguments and emit
 * setProperty, mostly through sendCommand or sendPortRequest. Incoming messages enter at
 * onMessage, which filters them by node and type and passes them to the decoders, whose results
 * leave as signals carrying copies. The node id ties the two halves together: it selects the
 * messages that are accepted and addresses most requests, and an unbound node gets its id from a
 * status message in decodeStatus. The device id and hub settings are atomics because more than one
 * thread uses them.
 */
#include "devices/bathy/node/DeviceBathyNode.h"

#include "devices/bathy/model/DeviceBathy.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/TextChecks.h"
#include "framework/generic/DeviceGenericNode.h"

// The routing record names its outputs `slots`, which Qt's keyword macro would eat.
#pragma push_macro("slots")
#undef slots
#include "console/devices/remv4/RemV4OutputRequest.h"
namespace {
// Sits between the push and pop of the macro because the member name `slots` compiles only while
// Qt's keyword macro is undefined. Code further down has to reach the entries through this
// function.
console::RemV4SlotConfig& outputEntry(console::RemV4OutputRequest& routing, std::size_t index)
{
    return routing.slots.at(index);
}
} // namespace
#pragma pop_macro("slots")

#include "console/ConsoleMessages.h"
#include "console/CustomDeviceRequest.h"
#include "console/DeviceStatusMessage.h"
#include "console/devices/generic/V4DataMessage.h"

#include "logger/Log.h"

#include <cstring>

namespace gui {

namespace {

// Kinds 106 to 109 carry text both in V4 data messages and in V4 replies; onMessage and
// decodeReply test the same two limits.
constexpr std::uint8_t kTextKindFirst = 106;
constexpr std::uint8_t kTextKindLast = 109;
constexpr std::uint8_t kReplyKindSensor = 3;
constexpr std::uint8_t kReplyKindProfile = 5;
constexpr std::uint8_t kReplyKindBarometer = 7;
constexpr std::uint8_t kReplyKindReading = 13;
constexpr std::uint8_t kReplyKindNodeChange = 105;
constexpr std::uint32_t kRoutedKind = 10;
// Fills the node field of a routed baud rate request, where the port requests put a real node id.
constexpr std::uint32_t kNoInstanceNode = 0xFFFF;
// Must stay the same text as the model's kNone, because the model passes that name through its
// port signals and it is compared here.
const std::string kNoNodePort = "<None>";

// Both ends count: 40 and 44 pass, 39 and 45 do not. The limits repeat kFirstNode and kLastNode of
// the class, so a change to the range has to be made in both places.
bool isSensorNodeAddress(std::uint32_t node) { return node >= 40 && node <= 44; }

// The text of a text record, never read beyond its length.
std::string textOf(const std::uint8_t* data, std::size_t length)
{
    // The text ends at the first zero byte or at the given length, whichever comes first: six
    // bytes holding "abc", a zero and two more bytes give "abc", and six letters without a zero
    // give all six.
    const char* text = reinterpret_cast<const char*>(data);
    return std::string(text, strnlen(text, length));
}

// Succeeds when at least sizeof(Record) bytes are there and ignores what follows them, so a longer
// reply still decodes. Null or short data leaves the record untouched and returns false, and the
// callers then emit nothing. The bytes are copied as they lie, so Record must be trivially
// copyable and match the layout and byte order of the sender.
template <typename Record>
bool copyInto(Record& record, const std::uint8_t* data, std::size_t length)
{
    if (!data || length < sizeof(Record)) {
        SYS_LOG(debug) << "Bathymetric reply of " << length << " bytes dropped, " << sizeof(Record) << " expected";
        return false;
    }
    std::memcpy(static_cast<void*>(&record), data, sizeof(Record));
    return true;
}

// Overload resolution prefers this more specialised form for a ByteBlock<N>; the decision whether
// the length fits is left to the block's own assign.
template <std::size_t N>
bool copyInto(bathy::ByteBlock<N>& record, const std::uint8_t* data, std::size_t length)
{
    if (!record.assign(data, length)) {
        SYS_LOG(debug) << "Bathymetric reply of " << length << " bytes dropped, " << N << " expected";
        return false;
    }
    return true;
}

} // namespace

DeviceBathyNode::DeviceBathyNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
    : ClientNode(nodeID), m_device(device)
{
    // Signals that cross threads are queued, and Qt can queue an argument only if its type is
    // registered. Registration therefore comes before any connection is used.
    bathy::registerBathyMetaTypes();
    qRegisterMetaType<bathy::RemV4Routing>("bathy::RemV4Routing");
    if (m_device) {
        linkModel(m_device.get());
        m_deviceID = m_device->getDeviceID();
        // Read on the delivering thread, so kept here as an atomic copy.
        connect(m_device.get(), &DeviceBase::deviceIDChanged, this, [this](uint id) { m_deviceID = id; },
                Qt::DirectConnection);
    }
}

DeviceBathyNode::~DeviceBathyNode() { m_device.reset(); }

void DeviceBathyNode::attach()
{
    // The cast gives null for a missing device or one of another type. The wiring is then skipped,
    // but nodeConnected is still emitted at the end.
    auto* model = dynamic_cast<DeviceBathy*>(m_device.get());
    if (model) {
        connect(model, &DeviceBathy::setBatConfig, this, &DeviceBathyNode::onSetBatConfig);
        connect(model, &DeviceBathy::setBatUserConfig, this, &DeviceBathyNode::onSetBatUserConfig);
        connect(model, &DeviceBathy::setBatV7UserConfig, this, &DeviceBathyNode::onSetBatV7UserConfig);
        connect(model, &DeviceBathy::setRemV4Config, this, &DeviceBathyNode::onSetRemV4Config);
        connect(model, &DeviceBathy::setBaroConfig, this, &DeviceBathyNode::onSetBaroConfig);
        connect(model, &DeviceBathy::setHubNode, this, &DeviceBathyNode::onSetHubNode);
        connect(model, &DeviceBathy::closeDevice, this, &DeviceBathyNode::onCloseDevice);
        connect(model, &DeviceBathy::rebootBathy, this, &DeviceBathyNode::onRebootBathy);
        // Two different node changes: nodeChangeRequested only rebinds this object to another id,
        // while setNodeChange sends a command with the new id to the sensor or its hub.
        connect(model, &DeviceBathy::nodeChangeRequested, this, &DeviceBathyNode::onNodeChangeRequested);
        connect(model, &DeviceBathy::setNodeChange, this, &DeviceBathyNode::onSetNodeChange);
        connect(model, &DeviceBathy::clearBathyProfile, this, &DeviceBathyNode::onClearBathyProfile);
        connect(model, &DeviceBathy::loadBathyProfile, this, &DeviceBathyNode::onLoadBathyProfile);
        connect(model, &DeviceBathy::queryBathyProfile, this, &DeviceBathyNode::onQueryBathyProfile);
        connect(model, &DeviceBathy::openDevice, this, &DeviceBathyNode::onOpenDevice);
        connect(model, &DeviceBathy::setBaudRate, this, &DeviceBathyNode::onSetBaudRate);
        connect(model, &DeviceBathy::openPort, this, &DeviceBathyNode::onOpenPort);
        connect(model, &DeviceBathy::closePort, this, &DeviceBathyNode::onClosePort);
        connect(model, &DeviceBathy::changePort, this, &DeviceBathyNode::onChangePort);
        connect(this, &DeviceBathyNode::processBathyDataReplyMsg, model, &DeviceBathy::onProcessBathyDataReplyMsg);
        connect(this, &DeviceBathyNode::processBathyV7DataReplyMsg, model,
                &DeviceBathy::onProcessBathyV7DataReplyMsg);
        connect(this, &DeviceBathyNode::processBathyDataRec, model, &DeviceBathy::onProcessBathyDataRec);
        connect(this, &DeviceBathyNode::processBarometerRecord, model, &DeviceBathy::onProcessBarometerRecord);
        connect(this, &DeviceBathyNode::processBatVersionMsg, model, &DeviceBathy::onProcessBatVersionMsg);
        connect(this, &DeviceBathyNode::processBatBBUserMsg, model, &DeviceBathy::onProcessBatBBUserMsg);
        connect(this, &DeviceBathyNode::processBatV7BBUserMsg, model, &DeviceBathy::onProcessBatV7BBUserMsg);
        connect(this, &DeviceBathyNode::processBatFpgaVersionMsg, model, &DeviceBathy::onProcessBatFpgaVersionMsg);
        connect(this, &DeviceBathyNode::processBatFpgaCalibrationMsg, model,
                &DeviceBathy::onProcessBatFpgaCalibrationMsg);
        connect(this, &DeviceBathyNode::processBathyREMV4String, model, &DeviceBathy::onProcessBathyREMV4String);
        connect(this, &DeviceBathyNode::processBatProgStatusMsg, model, &DeviceBathy::onProcessBatProgStatusMsg);
        connect(this, &DeviceBathyNode::setV4Status, model, &DeviceBathy::onSetV4Status);
        connect(this, &DeviceBathyNode::setAlive, &model->getStatus(), &DeviceStatus::onSetAlive);
        connect(this, &ClientNode::nodeConnected, model, &DeviceBathy::onConnectedToNode);
        connect(this, &DeviceBathyNode::bathyProfilePtr, model, &DeviceBathy::onBathyProfilePtr);
        // The opposite direction to nodeChangeRequested: here the node has found its id and the
        // model has to follow.
        connect(this, &DeviceBathyNode::adoptNode, model, &DeviceBathy::onNodeChangeRequest);
        linkModel(&model->firmware());
        connect(&model->firmware(), &DeviceFirmware::updateFirmware, this, &DeviceBathyNode::onUpdateFirmware);
        connect(&model->firmware(), &DeviceFirmware::cancelUpdate, this, &DeviceBathyNode::onCancelFirmwareUpdate);
        connect(this, &DeviceBathyNode::firmwareUpdateStatus, &model->firmware(),
                &DeviceFirmware::onFirmwareUpdateStatus);
    }
    // Must come after the connections above, since the model's onConnectedToNode is attached to
    // this signal and would miss an earlier emission.
    emit nodeConnected();
}

// Requests -------------------------------------------------------------------

rdx::UInt16 DeviceBathyNode::hubOrOwn() const { return m_throughHub.load() ? m_hubNode.load() : nodeID(); }

// Both reserved ids mean that there is no back-end node of its own to address.
bool DeviceBathyNode::ownIdUsable() const { return nodeID() != kUnboundNode && nodeID() != kNoNode; }

// The target and the sensor meant can differ: with own node 41 behind hub 50, the property goes to
// 50 while nodeLow still says 41. Commands without a payload pass null and 0, which leaves the
// request's data empty.
void DeviceBathyNode::sendCommand(rdx::UInt16 target, std::uint8_t code, const void* data, std::size_t length)
{
    // Drops the command when there is no node to receive it. Only the target is checked, so slots
    // that also depend on the own id test ownIdUsable themselves.
    if (target == kUnboundNode || target == kNoNode)
        return;
    GenericRequest request;
    request.code = code;
    request.nodeLow = static_cast<std::uint8_t>(nodeID() & 0xFF);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (bytes && length > 0)
        request.data.assign(bytes, bytes + length);
    // The back end reads the block during the call, while `request` holds the copied data.
    console::GenericRequestBlock block = requestBlock(request);
    emit setProperty(target, bathyprop::Command, sizeof(block), &block);
}

void DeviceBathyNode::onSetBatConfig(Processor::BathyConfig config)
{
    sendCommand(nodeID(), bathycmd::Config, &config, sizeof config);
}

void DeviceBathyNode::onSetBatUserConfig(BatUserCfg block)
{
    sendCommand(nodeID(), bathycmd::UserBlock, block.bytes.data(), block.bytes.size());
}

void DeviceBathyNode::onSetBatV7UserConfig(BatV7UserCfg block)
{
    // Uses the same command code as the other user block, but may go to the hub, whereas
    // onSetBatUserConfig addresses the own node directly.
    sendCommand(hubOrOwn(), bathycmd::UserBlock, block.bytes.data(), block.bytes.size());
}

void DeviceBathyNode::onSetRemV4Config(bathy::RemV4Routing routing)
{
    console::RemV4OutputRequest request;
    // Each entry is converted field by field because the request has its own layout: flags become
    // 0 or 1 and the enumerations 32-bit words. The position is kept, so entry i of the model is
    // slot i of the request.
    for (std::size_t i = 0; i < routing.entries.size(); ++i) {
        const RuzI4Viz::RemV4OutputConfig& entry = routing.entries[i];
        console::RemV4SlotConfig& slot = outputEntry(request, i);
        slot.enabled = entry.enabled ? 1 : 0;
        slot.outputMode = static_cast<std::uint32_t>(entry.outputMode);
        slot.outputFormat = static_cast<std::uint32_t>(entry.outputFormat);
        slot.commsMode = static_cast<std::uint32_t>(entry.commsMode);
        slot.flag = entry.flag ? 1 : 0;
        slot.setting = static_cast<std::uint32_t>(entry.setting);
        slot.baudRate = static_cast<std::uint32_t>(entry.baudRate);
        slot.setName(entry.port);
        // The first entry's network words set where the network output sends.
        slot.udpAddress = entry.udpHost;
        slot.mask = entry.addressMask;
        slot.secondUdpPort = entry.secondUdpPort;
        slot.udpDestinationPort = entry.udpPort;
        slot.imageCompression = entry.imageCompression;
    }
    // The target is this object's current node id; routing.nodeId is not read here.
    sendCommand(nodeID(), bathycmd::Routing, &request, sizeof request);
}

void DeviceBathyNode::onSetBaroConfig(Processor::BarometerConfig cfg)
{
    sendCommand(nodeID(), bathycmd::Barometer, &cfg, sizeof cfg);
}

void DeviceBathyNode::onSetHubNode(bool throughHub, rdx::UInt16 hubNode)
{
    // The hub number is stored before the flag. hubOrOwn reads the flag first, so a thread that
    // sees it newly set also sees the new number, not the previous one.
    m_hubNode = hubNode;
    m_throughHub = throughHub;
}

void DeviceBathyNode::onRebootBathy() { sendCommand(hubOrOwn(), bathycmd::Reboot, nullptr, 0); }

void DeviceBathyNode::onCloseDevice()
{
    // Closing the device releases its port; it does not reboot the sensor.
    if (!ownIdUsable())
        return;
    std::uint8_t release = 1;
    emit setProperty(nodeID(), bathyprop::Open, sizeof release, &release);
}

void DeviceBathyNode::onUpdateFirmware(std::string filename, int firmwareType)
{
    // The target may be the hub, whose id says nothing about the own one. nodeLow is taken from
    // the own id, so that has to be usable as well.
    if (!ownIdUsable() || filename.empty())
        return;
    // The payload is the file name followed by one type byte, with no separator: "fw.bin" with
    // type 2 makes seven bytes, the last of them 2. The receiver has to split off the last byte.
    // Only the low eight bits of firmwareType are sent.
    std::vector<std::uint8_t> data(filename.begin(), filename.end());
    data.push_back(static_cast<std::uint8_t>(firmwareType));
    sendCommand(hubOrOwn(), bathycmd::UpdateFirmware, data.data(), data.size());
}

void DeviceBathyNode::onCancelFirmwareUpdate()
{
    if (ownIdUsable())
        sendCommand(hubOrOwn(), bathycmd::CancelFirmware, nullptr, 0);
}

void DeviceBathyNode::onSetNodeChange(rdx::UInt16 nodeID, QString fn)
{
    const QByteArray file = fn.toUtf8();
    // The new id goes low byte first, then the file name in UTF-8 without a terminator: node 41
    // gives 0x29, 0x00 and the name. An empty name leaves just the two id bytes. The parameter
    // hides nodeID() in this function, but sendCommand still puts the current id into nodeLow.
    std::vector<std::uint8_t> data{static_cast<std::uint8_t>(nodeID), static_cast<std::uint8_t>(nodeID >> 8)};
    data.insert(data.end(), file.begin(), file.end());
    sendCommand(hubOrOwn(), bathycmd::NodeChange, data.data(), data.size());
}

void DeviceBathyNode::onClearBathyProfile() { sendCommand(nodeID(), bathycmd::ClearProfile, nullptr, 0); }

void DeviceBathyNode::onLoadBathyProfile(bathy::BathyProfilePtr profile)
{
    // The by-value shared pointer keeps the table alive until this slot returns, which the address
    // passed in the block depends on.
    if (!profile || !ownIdUsable())
        return;
    // The table does not fit a request's 16-bit length: it goes with length
    // 0 and its address, read whole by the processing during this call.
    console::GenericRequestBlock block;
    block.length = 0;
    block.code = bathycmd::LoadProfile;
    block.nodeLow = static_cast<std::uint8_t>(nodeID() & 0xFF);
    block.data = profile.get();
    emit setProperty(nodeID(), bathyprop::Command, sizeof(block), &block);
}

void DeviceBathyNode::onQueryBathyProfile() { sendCommand(nodeID(), bathycmd::QueryProfile, nullptr, 0); }

void DeviceBathyNode::onOnline(bool isOnline)
{
    if (!ownIdUsable())
        return;
    std::uint8_t online = isOnline ? 1 : 0;
    emit setProperty(nodeID(), bathyprop::Online, sizeof online, &online);
    // Going online also tells the model that it is connected. The slot is looked up by name at run
    // time, so renaming onConnectedToNode would still compile but the call would fail.
    // AutoConnection calls it directly on the model's own thread and queues it from any other.
    if (isOnline)
        if (auto* model = dynamic_cast<DeviceBathy*>(m_device.get()))
            QMetaObject::invokeMethod(model, "onConnectedToNode", Qt::AutoConnection);
}

// Builds the request shared by the open, close, change and routed baud rate slots. `target`
// receives the property, while `node` travels inside the request; they differ when an unbound node
// opens a device. The rate passes through validBaudRate first.
void DeviceBathyNode::sendPortRequest(rdx::UInt16 target, rdx::UInt32 property, std::uint32_t kind,
                                      const std::string& name, int baudRate, uint instance, std::uint32_t node)
{
    console::CustomDeviceRequest request;
    request.kind = kind;
    request.baudRate = static_cast<std::uint32_t>(validBaudRate(baudRate));
    request.portName = name;
    request.deviceId = instance;
    request.familyBase = node;
    // The request is a local object, so its address holds only during the emit. A queued receiver
    // would read it after its end.
    emit setProperty(target, property, sizeof(request), &request);
}

void DeviceBathyNode::onSetBaudRate(int baudRate, uint instance)
{
    if (!ownIdUsable())
        return;
    // A sensor instance has its own property with a bare 32-bit rate. Any higher instance needs
    // the full request, because the instance number must travel with the rate; its port name stays
    // empty.
    if (instance <= DeviceBathy::kLastSensorInstance) {
        std::int32_t rate = validBaudRate(baudRate);
        emit setProperty(nodeID(), bathyprop::BaudRate, sizeof rate, &rate);
        return;
    }
    sendPortRequest(nodeID(), bathyprop::BaudRouted, kRoutedKind, std::string(), baudRate, instance, kNoInstanceNode);
}

void DeviceBathyNode::onOpenDevice(std::string portName, int baudRate, uint instance)
{
    if (portName.empty())
        return;
    // An unbound node has no back-end node yet, so the full open request goes to the unbound
    // address, with 40 as the first node of the family. Once bound, only the port name or a
    // release is sent, and baudRate and instance are not used.
    if (nodeID() == kUnboundNode) {
        sendPortRequest(kUnboundNode, bathyprop::Open, kConnectionKind, portName, baudRate, instance, kFirstNode);
        return;
    }
    if (portName == kNoNodePort) {
        std::uint8_t release = 1;
        emit setProperty(nodeID(), bathyprop::Open, sizeof release, &release);
        return;
    }
    // Passes the address and size of the std::string object, not of its characters. The receiver
    // has to read it as a std::string, in this process and during the call.
    emit setProperty(nodeID(), bathyprop::PortName, sizeof(portName), &portName);
}

void DeviceBathyNode::onOpenPort(std::string portName, int baudRate, uint instance)
{
    // A routed port opens only on a node from 40 to 44, which is both target and family base: on
    // node 41, COM5 for instance 502 goes to 41 with 41 inside the request.
    if (!portName.empty() && isSensorNodeAddress(nodeID()))
        sendPortRequest(nodeID(), bathyprop::OpenRouted, kConnectionKind, portName, baudRate, instance, nodeID());
}

void DeviceBathyNode::onClosePort(std::string portName, int baudRate, uint instance)
{
    // Closing asks for less than opening: any usable id will do, but "<None>" is refused because
    // it names no port to close.
    if (!portName.empty() && portName != kNoNodePort && ownIdUsable())
        sendPortRequest(nodeID(), bathyprop::CloseRouted, kConnectionKind, portName, baudRate, instance, nodeID());
}

void DeviceBathyNode::onChangePort(std::string portName, int baudRate, uint instance)
{
    if (!portName.empty() && isSensorNodeAddress(nodeID()))
        sendPortRequest(nodeID(), bathyprop::ChangeRouted, kConnectionKind, portName, baudRate, instance, nodeID());
}

void DeviceBathyNode::onNodeChangeRequested(rdx::UInt16 newNode) { setNodeID(newNode); }

// Messages -------------------------------------------------------------------

void DeviceBathyNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    // The comparison uses the current id, so an unbound node sees just the messages published
    // under the unbound address, and a change of id takes effect with the next message.
    if (!value || node != nodeID())
        return;
    // Status messages have a layout of their own and leave here. The four types that go on share
    // the V4DataMessage envelope, which is why one size check can serve them all.
    switch (msgType) {
    case console::MsgDeviceStatus:
        decodeStatus(size, value);
        return;
    case console::MsgV4Data:
    case console::MsgV4Reply:
    case console::MsgDecodedReply:
    case console::MsgFirmwareStatus:
        break;
    default:
        return;
    }
    if (size != sizeof(console::V4DataMessage))
        return;
    console::V4DataMessage message;
    // Copied rather than cast, since a plain char pointer promises no alignment for the message.
    std::memcpy(&message, value, sizeof message);
    // The length in the header must agree with the delivered size. The null check lets the
    // branches below read data without repeating it.
    if (message.header.length != size || !message.data)
        return;
    const std::uint8_t* data = message.data;
    const std::size_t length = message.dataLength;
    switch (msgType) {
    case console::MsgV4Data:
        if (message.dataKind >= kTextKindFirst && message.dataKind <= kTextKindLast)
            emit processBathyREMV4String(textOf(data, length));
        return;
    case console::MsgV4Reply:
        decodeReply(message.dataKind, data, length);
        return;
    case console::MsgDecodedReply:
        // The explicit length keeps zero bytes inside the block, and this constructor makes a deep
        // copy, so a queued receiver does not depend on the message's buffer.
        emit setV4Status(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(length)));
        return;
    case console::MsgFirmwareStatus: {
        console::FirmwareUpgradeStatus status;
        if (!copyInto(status, data, length))
            return;
        // One record serves two receivers: the model gets it whole, the firmware object only its
        // text, percentage and state.
        emit processBatProgStatusMsg(status);
        emit firmwareUpdateStatus(status.statusText(), status.percent(), status.state());
        return;
    }
    default:
        return;
    }
}

void DeviceBathyNode::decodeStatus(rdx::UInt32 size, const char* value)
{
    // A larger message is accepted and only its leading part is read.
    if (size < sizeof(console::DeviceStatusMessage))
        return;
    console::DeviceStatusMessage status;
    std::memcpy(&status, value, sizeof status);
    if (status.deviceType != kBackEndDeviceType)
        return;
    const rdx::UInt16 headerNode = status.header.nodeId;
    // A bound node follows the id in the header: bound to 40 with 42 in the header, it becomes 42,
    // and onMessage then drops messages for 40.
    if (nodeID() != kUnboundNode) {
        setNodeID(headerNode);
    } else {
        // Suppose the header says 41. Device id 41 binds to 41 and the model needs no notice.
        // Device id 42 belongs to another sensor, so the node stays unbound and no alive signal is
        // sent. Device id 7 lies outside 40 to 44, so the node binds to 41 and adoptNode tells the
        // model to take that id.
        const std::uint32_t deviceId = m_deviceID.load();
        if (deviceId == headerNode) {
            setNodeID(headerNode);
        } else if (isSensorNodeAddress(deviceId)) {
            return;   // another bathymetric sensor's device
        } else {
            // The model takes the node's id as its device ID on the GUI thread.
            setNodeID(headerNode);
            emit adoptNode(headerNode);
        }
    }
    // Reached only by a status this node has accepted; any state other than 1 counts as not alive.
    emit setAlive(status.state == 1);
}

void DeviceBathyNode::decodeReply(std::uint8_t kind, const std::uint8_t* data, std::size_t length)
{
    switch (kind) {
    case kReplyKindSensor:
        decodeSensorReply(data, length);
        return;
    case kReplyKindProfile: {
        // The profile's length does not fit the message's 16-bit length, which is then saturated.
        if (length != std::min<std::size_t>(sizeof(BathyProfile), 0xFFFF))
            return;
        // Passing a shared pointer spares a queued signal from copying the large table and keeps
        // it alive until the receiving slot has run.
        auto copy = std::make_shared<BathyProfile>();
        std::memcpy(static_cast<void*>(copy.get()), data, sizeof(BathyProfile));
        emit bathyProfilePtr(std::move(copy));
        return;
    }
    case kReplyKindBarometer: {
        VQF::BarometerDataRecord record;
        if (copyInto(record, data, length))
            emit processBarometerRecord(record);
        return;
    }
    case kReplyKindReading: {
        VQF::DuskfinBathyRec record;
        if (copyInto(record, data, length))
            emit processBathyDataRec(record);
        return;
    }
    case kReplyKindNodeChange: {
        std::uint16_t newNode = 0;
        // An unbound node ignores the change, since it gets its first id from decodeStatus. The
        // two bytes are read in the machine's byte order: on a little-endian one, 0x2A 0x00 gives
        // 42.
        if (nodeID() != kUnboundNode && copyInto(newNode, data, length))
            setNodeID(newNode);
        return;
    }
    default:
        if (kind >= kTextKindFirst && kind <= kTextKindLast)
            emit processBathyREMV4String(textOf(data, length));
        return;
    }
}

void DeviceBathyNode::decodeSensorReply(const std::uint8_t* data, std::size_t length)
{
    // The prefix has to be complete before its type and sender bytes are read; the full length is
    // checked later for each record.
    if (length < bathy::kPrefixSize)
        return;
    switch (data[bathy::kMessageTypeAt]) {
    case bathy::VersionReply: {
        bathy::VersionMsg reply;
        if (copyInto(reply, data, length))
            emit processBatVersionMsg(reply);
        return;
    }
    case bathy::UserBlockReply: {
        // The sender byte inside the reply is tested, not the node the message came under: a block
        // from a sender outside 40 to 44 is dropped.
        if (!isSensorNodeAddress(data[bathy::kSenderNodeAt]))
            return;
        constexpr std::size_t kMarkAt = bathy::kPrefixSize + BatV7UserCfg::kLayoutMark;
        // The length test must come first, as it allows the mark to be read. A reply too short to
        // hold the mark, or with another value there, is taken as the other layout, and copyInto
        // then decides whether it is long enough.
        if (length > kMarkAt && data[kMarkAt] == bathy::kV7LayoutMark) {
            BatV7BBUserMsg reply;
            if (copyInto(reply, data, length))
                emit processBatV7BBUserMsg(reply);
        } else {
            BatBBUserMsg reply;
            if (copyInto(reply, data, length))
                emit processBatBBUserMsg(reply);
        }
        return;
    }
    case bathy::DataReply: {
        constexpr std::size_t kMarkAt = 10;
        // The mark is at offset 10, so at least 11 bytes are needed. Unlike the user block, a data
        // reply has no fallback layout: an unknown mark emits nothing.
        if (length <= kMarkAt)
            return;
        if (data[kMarkAt] == echowright::kBathyV3Mark) {
            BathyDataReplyMsg reply;
            if (copyInto(reply, data, length))
                emit processBathyDataReplyMsg(reply);
        } else if (data[kMarkAt] == echowright::kBathyV7Mark) {
            BathyV7DataReplyMsg reply;
            if (copyInto(reply, data, length))
                emit processBathyV7DataReplyMsg(reply);
        }
        return;
    }
    case bathy::FpgaVersionReply: {
        bathy::FpgaVersionMsg reply;
        if (copyInto(reply, data, length))
            emit processBatFpgaVersionMsg(reply);
        return;
    }
    case bathy::FpgaCalibrationReply: {
        FpgaCalibrationMsg reply;
        if (copyInto(reply, data, length))
            emit processBatFpgaCalibrationMsg(reply);
        return;
    }
    default:
        return;
    }
}

} // namespace gui
