/*
 * Carries one sonar's traffic between its DeviceLumora model and the node it is bound to. Going
 * out, attach connects the model's signals to slots that pack a value into a block and emit it as
 * a numbered property through send or sendTo. Coming in, onMessage sorts raw blocks by type, and
 * the handlers check lengths before they read and emit typed signals for the model. The two
 * directions may run on different threads, so the device id and the refusal count are atomic and
 * images wait in a shared LatestFrame. Until attach is called, none of these requests or reports
 * is connected.
 */
#include "devices/lumora/node/DeviceLumoraNode.h"

#include "devices/lumora/imagepath/LatestFrame.h"

#include "devices/lumora/model/DeviceLumora.h"

#include "application/cmdline/RunModes.h"
#include "console/ConsoleMessages.h"
#include "console/DeviceStatusMessage.h"
#include "console/devices/lumora/LumoraMessages.h"
#include "console/recorders/LumoraImageInput.h"
#include "framework/generic/SensorDataMessage.h"

#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gui {

namespace {
// The function-local static exists from the first call on, whatever the order in which the
// program's other static objects are built. Until a set is installed its functions are empty,
// which is why the callers test each one before using it.
LumoraAuxServices& auxServices()
{
    static LumoraAuxServices services;
    return services;
}
// The auxiliary compass a sonar's port 1 may carry.
constexpr int kAuxCompassType = 39;
} // namespace

// The set is shared by all nodes. Nodes that already exist see a new one as well, because
// auxCompass and onEnableAHRS fetch the services at each call and keep no copy.
void setLumoraAuxServices(LumoraAuxServices services) { auxServices() = std::move(services); }

using namespace lumoranode;

namespace {

// Inbound message types this node reads.
enum : rdx::UInt32 {
    // The numbers are the sender's: an entry can be renamed here but not renumbered. A type
    // without an entry ends in the default branch of onMessage and is dropped without being
    // counted as refused.
    MsgStatus = 0,
    MsgObjectImage = 1,
    MsgDeviceState = 2,
    MsgSensorRecord = 9,
    MsgNavigationReply = 10,
    MsgFirmwareProgress = 17,
    MsgDiverButton = 23,
    MsgDiverText = 24,
    MsgDiverTarget = 25,
    MsgPalette = 26,
    MsgRemoteDisplay = 27,
    MsgUntetheredRequest = 30,
    MsgRatData = 31,
    MsgPingImage = 32,
    MsgMeasurementPos = 36,
    MsgLostPings = 39,
};

// Length of the header in front of a message's own data. The diver's text begins right behind it
// at offset 21, while other contents begin at 22, 23 or 24, so an offset cannot be derived from
// this constant alone.
constexpr rdx::UInt32 kHeaderBytes = 21;
constexpr rdx::UInt32 kStatusRecordAt = 23;
constexpr int kBackEndSonarDevice = 12;
constexpr int kVehicleRecordKind = 6;
constexpr int kNavigationFixKind = 4;
// Offset of the flag byte in a vehicle record. It is the last byte read, so such a record has to
// be at least 189 bytes long.
constexpr rdx::UInt32 kVehicleFlagsAt = 188;

// Copies the bytes out, since an offset in a message need not be aligned for T and reading through
// a cast pointer would be undefined. Nothing is checked here: the caller must already know that
// sizeof(T) bytes follow the offset.
template <typename T>
T readAt(const char* block, rdx::UInt32 offset)
{
    T v;
    std::memcpy(&v, block + offset, sizeof v);
    return v;
}

template <typename T>
void writeValue(uint8_t* to, T v)
{
    std::memcpy(to, &v, sizeof v);
}

uint16_t gainWord(double gain)
{
    // Truncated toward zero into 16 bits; nothing outside them (nor a NaN) reaches the cast.
    if (!(gain > 0.0))
        return 0;
    // The test above leaves only the upper end to bound: a gain of 12.9 goes out as 12 and one of
    // 70000 as 65535.
    return static_cast<uint16_t>(std::min(gain, 65535.0));
}

// On the model's thread: the oldest waiting frame to the model, and another
// turn of the loop for the next while more wait, so that input and painting
// come between them.
void takeWaitingFrames(const std::shared_ptr<::lumora::LatestFrame>& latest, DeviceLumora* model)
{
    model->takeLatestFrame(*latest);
    // Three waiting frames take three turns of the loop. The queued call holds its own share of
    // the frames, so they outlive the node if need be, and with the model as context Qt drops the
    // call when the model is destroyed first.
    if (latest->waiting())
        QMetaObject::invokeMethod(model, [latest, model] { takeWaitingFrames(latest, model); }, Qt::QueuedConnection);
}

} // namespace

// Keeps a copy of the device's id, so that a thread delivering messages can compare ids without
// reading the model. A null device gives the id 0.
DeviceLumoraNode::DeviceLumoraNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
    : ClientNode(nodeID), m_device(device), m_deviceId(device ? device->getDeviceID() : 0)
{
    if (device) {
        linkModel(device.get());
        // The direct connection stores the new id before the emitting call returns, on whichever
        // thread changed it. A queued one would let messages be compared with the old id for a
        // while.
        connect(device.get(), &DeviceBase::deviceIDChanged, this, [this](uint id) { m_deviceId.store(id); },
                Qt::DirectConnection);
    }
    // Shared, because the image handler made in attach and the calls queued on the model's loop
    // hold it too and can outlast this node.
    m_latestFrame = std::make_shared<::lumora::LatestFrame>();
}

DeviceLumoraNode::~DeviceLumoraNode() = default;

uint32_t DeviceLumoraNode::modelDeviceId() const { return m_deviceId.load(); }

// Counts a message given up for its length, content or sender. It does nothing else, so a handler
// has to leave right after it, as in the form "return refuse()".
void DeviceLumoraNode::refuse() { m_refused.fetch_add(1); }

// Emits the property for the node named, with no check of the id, so the status node can be
// addressed too. Callers pass the address of a local, often a const one: a receiver must finish
// reading before the emit returns and must not write through the pointer. The 0 returned says that
// the request was emitted, not that the sonar took it.
rdx::UInt16 DeviceLumoraNode::sendTo(rdx::UInt16 node, rdx::UInt32 property, rdx::UInt32 count, const void* data)
{
    emit setProperty(node, property, count, const_cast<void*>(data));
    return 0;
}

// The gate for requests meant only for a bound node. On another node nothing is emitted and the id
// comes back in place of 0. The id is read once, so the check and the request concern the same
// node even if the binding changes in between.
rdx::UInt16 DeviceLumoraNode::send(rdx::UInt32 property, rdx::UInt32 count, const void* data)
{
    const rdx::UInt16 id = nodeID();
    if (!isBoundNode(id))
        return id;
    return sendTo(id, property, count, data);
}

// The display commands share property 43 and are told apart by the sub-command in the block.
rdx::UInt16 DeviceLumoraNode::sendDisplayCommand(uint16_t subCommand, const void* value, rdx::UInt32 count)
{
    DisplayCommandBlock block;
    block.subCommand = subCommand;
    // The bound keeps a value larger than the block's field from being written past its end.
    std::memcpy(block.value, value, std::min<std::size_t>(count, sizeof block.value));
    return send(43, count, &block);
}

// ---- outbound --------------------------------------------------------------

rdx::UInt16 DeviceLumoraNode::onOnline(bool isOnline)
{
    const uint8_t flag = isOnline ? 1 : 0;
    const rdx::UInt16 result = send(0, 1, &flag);
    // The model hears of the switch even when the node is not bound and send emitted nothing. In
    // untethered mode the transmit state follows the switch too, without waiting for a report.
    emit setOnline(isOnline);
    if (app::getUntetheredMode())
        emit setTransmitting(isOnline);
    return result;
}

rdx::UInt16 DeviceLumoraNode::onSetRange(double range) { return send(1, sizeof range, &range); }

rdx::UInt16 DeviceLumoraNode::onSetGain(double gain)
{
    const uint16_t word = gainWord(gain);
    return send(2, sizeof word, &word);
}

rdx::UInt16 DeviceLumoraNode::onSerialConfig(console::LumoraMainPortConfig config)
{
    // The same block has two property numbers: 16 for a bound node and 3 for the status node. With
    // an empty port name on the status node, or with no node, nothing is sent and the id is
    // returned.
    const rdx::UInt16 id = nodeID();
    if (isBoundNode(id))
        return sendTo(id, 16, sizeof config, &config);
    // The status device configures the main serial port only for a named port.
    if (id == kStatusNodeId && config.name[0] != '\0')
        return sendTo(kStatusNodeId, 3, sizeof config, &config);
    return id;
}

rdx::UInt16 DeviceLumoraNode::onSetVDSLNoise(uint vdslNoise)
{
    const uint16_t word = static_cast<uint16_t>(vdslNoise);
    return send(4, sizeof word, &word);
}

rdx::UInt16 DeviceLumoraNode::onSonarIpAddress(uint address, uint subnet, bool broadcastStatus, bool broadcastPing,
                                               bool connectOnly)
{
    SonarAddressBlock block;
    // Takes the least significant byte first, whatever the machine's own byte order: 0x04030201
    // becomes the bytes 1, 2, 3, 4.
    for (int i = 0; i < 4; ++i) {
        block.address[i] = static_cast<uint8_t>(address >> (8 * i));
        block.subnet[i] = static_cast<uint8_t>(subnet >> (8 * i));
    }
    // Names the sonar that is meant, which the node id does not do when the block goes to the
    // status node.
    block.deviceId = modelDeviceId();
    block.broadcastStatus = broadcastStatus ? 1 : 0;
    block.broadcastPing = broadcastPing ? 1 : 0;

    const rdx::UInt16 id = nodeID();
    if (id == kNoNodeId)
        return id;
    // In display broadcast connectOnly chooses the request: the status node gets property 4 for a
    // connect and nothing otherwise, another node gets 48 for a connect and 14 otherwise. Outside
    // display broadcast the flag plays no part, and the status node gets 4 and other nodes 14.
    if (app::getDisplayBroadcast()) {
        if (id == kStatusNodeId)
            return connectOnly ? sendTo(kStatusNodeId, 4, sizeof block, &block) : id;
        return sendTo(id, connectOnly ? 48 : 14, sizeof block, &block);
    }
    if (id == kStatusNodeId)
        return sendTo(kStatusNodeId, 4, sizeof block, &block);
    return sendTo(id, 14, sizeof block, &block);
}

// Like the other configuration records, this one goes out byte for byte as it lies in memory, so a
// change to the struct's layout changes what is sent. The parameter is a copy, which stays alive
// throughout the emit.
rdx::UInt16 DeviceLumoraNode::onSetRemV4Config(console::RemV4OutputRequest config)
{
    return send(40, sizeof config, &config);
}

void DeviceLumoraNode::onSetMountingMode(int mode)
{
    // The mounting mode goes to the auxiliary compass device and not to the sonar, so nothing is
    // emitted from this node.
    const DeviceBasePtr compass = auxCompass();
    // A compass that has not reported yet has no sensor to set.
    if (!compass || !compass->getStatus().isAlive())
        return;
    // The compass is known here only as a DeviceBase, so its slot is looked up by name. The text
    // must match the slot's signature exactly: after a rename on the other side the mode would be
    // dropped here without a message.
    const QMetaObject* meta = compass->metaObject();
    if (meta->indexOfMethod("onMountingModeChanged(int)") < 0)
        return;
    // Being direct, the slot has run by the time this call returns, on the calling thread.
    QMetaObject::invokeMethod(compass.get(), "onMountingModeChanged", Qt::DirectConnection, Q_ARG(int, mode));
}

DeviceBasePtr DeviceLumoraNode::auxCompass() const
{
    const LumoraAuxServices& services = auxServices();
    // An empty pointer stands alike for no installed service, nothing on port 1 and a device of
    // another type, so callers need just one test.
    if (!services.findNodeDevice)
        return {};
    const DeviceBasePtr aux = services.findNodeDevice(m_device, 1);
    return aux && aux->typeId() == kAuxCompassType ? aux : DeviceBasePtr();
}

rdx::UInt16 DeviceLumoraNode::onSetSosMode(int mode)
{
    // In surface mode the mode number itself is sent as a display command. The translation further
    // down applies only to property 5, so the two paths carry different numbers for the same mode.
    if (app::getSurfaceMode()) {
        const int32_t value = mode;
        return sendDisplayCommand(DisplaySosMode, &value, sizeof value);
    }
    // SosSonarSensor becomes 0, SosSonarSensorAlternative 2 and every other mode 1. A mode added
    // later would therefore go out as 1 until it is given a code here.
    const int32_t code = mode == SosSonarSensor ? 0 : (mode == SosSonarSensorAlternative ? 2 : 1);
    return send(5, sizeof code, &code);
}

rdx::UInt16 DeviceLumoraNode::onSetSosFixed(float sos) { return send(6, sizeof sos, &sos); }

rdx::UInt16 DeviceLumoraNode::onSetPingMode(uint mode)
{
    // The fixed-width variable settles that four bytes are sent, independent of the size of uint.
    // The other setters with a 32-bit value do the same.
    const uint32_t v = mode;
    return send(7, sizeof v, &v);
}

rdx::UInt16 DeviceLumoraNode::onSetChirp(uint mode)
{
    const uint32_t v = mode;
    return send(8, sizeof v, &v);
}

rdx::UInt16 DeviceLumoraNode::onSetInterPingPeriod(uint period)
{
    const uint32_t v = period;
    return send(10, sizeof v, &v);
}

rdx::UInt16 DeviceLumoraNode::onConfigureAuxPort(console::LumoraAuxConfig config)
{
    return send(15, sizeof config, &config);
}

rdx::UInt16 DeviceLumoraNode::onSetFrequencyConfig(console::LumoraFrequencyConfig config)
{
    return send(17, sizeof config, &config);
}

namespace {
// Yields one byte holding exactly 1 or 0. Sending a bool itself would leave its size to the
// implementation.
uint8_t flagByte(bool on) { return on ? 1 : 0; }
} // namespace

rdx::UInt16 DeviceLumoraNode::onSimulateAdcModeEnabled(bool enabled)
{
    const uint8_t f = flagByte(enabled);
    return send(18, 1, &f);
}

rdx::UInt16 DeviceLumoraNode::onOutOfWaterOverrideEnabled(bool enabled)
{
    const uint8_t f = flagByte(enabled);
    return send(19, 1, &f);
}

rdx::UInt16 DeviceLumoraNode::onUpdateFirmware(std::string filename, int firmwareType)
{
    console::FirmwareUpdateRequest request;
    // A path that does not fit is not cut short into another file's name.
    if (filename.size() >= sizeof request.path)
        return nodeID();
    // The test above lets through at most one byte less than the field holds, so at least one byte
    // behind the name stays as the request was built. A longer name ends the call with the node id
    // and nothing sent.
    std::memcpy(request.path, filename.data(), filename.size());
    request.option = static_cast<uint8_t>(firmwareType);
    return send(20, sizeof request, &request);
}

// No data goes with this request: the count is 0 and the pointer null, so a receiver has to go by
// the property number alone.
rdx::UInt16 DeviceLumoraNode::onCancelFirmwareUpdate() { return send(21, 0, nullptr); }

rdx::UInt16 DeviceLumoraNode::onRebootSonar() { return send(22, 0, nullptr); }

rdx::UInt16 DeviceLumoraNode::onSetAcousticZoom(LmrAcousticZoomConfig config)
{
    return send(23, sizeof config, &config);
}

rdx::UInt16 DeviceLumoraNode::onSetAperture(console::ApertureConfig config)
{
    return send(24, sizeof config, &config);
}

rdx::UInt16 DeviceLumoraNode::onSetGainConfig(console::LumoraGainConfigArray config)
{
    return send(25, sizeof config, &config);
}

rdx::UInt16 DeviceLumoraNode::onSetStayAliveTime(ushort time)
{
    const uint16_t v = time;
    return send(28, sizeof v, &v);
}

rdx::UInt16 DeviceLumoraNode::onH264CompressionEnabled(bool enabled)
{
    const uint8_t f = flagByte(enabled);
    return send(30, 1, &f);
}

rdx::UInt16 DeviceLumoraNode::onNoiseReductionEnabled(bool enabled)
{
    const uint8_t f = flagByte(enabled);
    return send(31, 1, &f);
}

rdx::UInt16 DeviceLumoraNode::onImprovedRangeResolutionEnabled(bool enabled)
{
    const uint8_t f = flagByte(enabled);
    return send(32, 1, &f);
}

rdx::UInt16 DeviceLumoraNode::onSetTxMarkConfig(uchar txMark)
{
    const uint8_t v = txMark;
    return send(33, 1, &v);
}

rdx::UInt16 DeviceLumoraNode::onSetPerformanceLevel(uint level)
{
    // Keeps the low byte, so 257 goes out as 1. This differs from the gain, which is held at its
    // upper limit.
    const uint8_t v = static_cast<uint8_t>(level & 0xFF);
    return send(34, 1, &v);
}

rdx::UInt16 DeviceLumoraNode::onSetScreenLockPixels(uint pixels)
{
    // Keeps the low 16 bits: 65537 goes out as 1.
    const uint16_t v = static_cast<uint16_t>(pixels & 0xFFFF);
    return send(35, 2, &v);
}

rdx::UInt16 DeviceLumoraNode::onSendDiverMessage(std::string message)
{
    // The text itself with its terminator, never a string object's bytes.
    if (message.size() >= kMaxMessageText)
        message.resize(kMaxMessageText - 1);
    // The count includes the terminator, so a text of 5 characters is sent as 6 bytes. After the
    // cut above, text and terminator together take at most kMaxMessageText bytes, the same room in
    // which onDiverText looks for the end of an incoming text.
    return send(36, static_cast<rdx::UInt32>(message.size() + 1), message.c_str());
}

rdx::UInt16 DeviceLumoraNode::onSendDiverTarget(double x, double y, double z)
{
    // Three doubles in a row make 24 bytes, in the order x, y, z in which onMessage reads an
    // incoming target.
    const double xyz[3] = {x, y, z};
    return send(37, sizeof xyz, xyz);
}

rdx::UInt16 DeviceLumoraNode::onSendDiverPalette(std::string palette)
{
    return send(38, static_cast<rdx::UInt32>(palette.size() + 1), palette.c_str());
}

rdx::UInt16 DeviceLumoraNode::onLongRangeLFUpdateRateEnabled(bool enabled)
{
    const uint8_t f = flagByte(enabled);
    return send(39, 1, &f);
}

rdx::UInt16 DeviceLumoraNode::onSetLumoraR165Config(console::LumoraR165Config config)
{
    return send(41, sizeof config, &config);
}

rdx::UInt16 DeviceLumoraNode::onRequestSurfaceConfig()
{
    const uint8_t one = 1;
    return send(42, 1, &one);
}

rdx::UInt16 DeviceLumoraNode::onTransmitOverrideEnabled(bool enabled)
{
    const uint8_t f = flagByte(enabled);
    return send(44, 1, &f);
}

rdx::UInt16 DeviceLumoraNode::onLumoraR140BeamformerChanged(uint mode)
{
    const uint32_t v = mode;
    return send(45, 4, &v);
}

rdx::UInt16 DeviceLumoraNode::onSetSimultaneousPingEnabled(bool enabled)
{
    const uint8_t f = flagByte(enabled);
    return send(46, 1, &f);
}

rdx::UInt16 DeviceLumoraNode::onSendDiverMeasurementPos(console::LumoraMeasurementPos pos)
{
    return send(47, sizeof pos, &pos);
}

rdx::UInt16 DeviceLumoraNode::onSetRemV4TrackingOutput(std::string outputString)
{
    // Unlike the diver's message and the palette, this text goes without its terminator, so the
    // count alone tells where it ends.
    return send(49, static_cast<rdx::UInt32>(outputString.size()), outputString.data());
}

rdx::UInt16 DeviceLumoraNode::onSetDisableAFEPowerdowns(bool disabled)
{
    const uint8_t f = flagByte(disabled);
    return send(50, 1, &f);
}

rdx::UInt16 DeviceLumoraNode::onSetDataCompressionOn(bool enabled)
{
    const uint8_t f = flagByte(enabled);
    return send(51, 1, &f);
}

rdx::UInt16 DeviceLumoraNode::onSetRLEThreshold(ushort percent)
{
    const uint16_t v = percent;
    return send(52, 2, &v);
}

rdx::UInt16 DeviceLumoraNode::onSetMaxFrameRate(uint maxFrames)
{
    const uint32_t v = maxFrames;
    return send(53, 4, &v);
}

rdx::UInt16 DeviceLumoraNode::onEnableAHRS(bool enabled)
{
    // The sonar takes the switch inverted: 1 disables its AHRS.
    const uint8_t disabled = enabled ? 0 : 1;
    const rdx::UInt16 result = send(54, 1, &disabled);
    const LumoraAuxServices& services = auxServices();
    const DeviceBasePtr compass = auxCompass();
    // An auxiliary compass with a node of its own is switched along with the sonar. It receives
    // the flag as given, not inverted. A compass on the status node or on no node is passed over,
    // as there is no node of its own to address. The return value still speaks of the sonar's
    // request alone.
    if (compass && services.clientNode && services.enableAhrs) {
        const ClientNodePtr node = services.clientNode(compass);
        if (node && node->nodeID() != kStatusNodeId && node->nodeID() != kNoNodeId)
            services.enableAhrs(node->nodeID(), static_cast<ushort>(modelDeviceId()), enabled);
    }
    return result;
}

rdx::UInt16 DeviceLumoraNode::onSetSaturationFilter(bool enabled)
{
    const uint8_t f = flagByte(enabled);
    return send(55, 1, &f);
}

rdx::UInt16 DeviceLumoraNode::onSetSaturationFilterSens(uint level)
{
    const uint32_t v = level;
    return send(56, 4, &v);
}

rdx::UInt16 DeviceLumoraNode::onSetSaturationFilterLevel(uint level)
{
    const uint32_t v = level;
    return send(57, 4, &v);
}

rdx::UInt16 DeviceLumoraNode::onHostIpAddress(QString hostIPAddress)
{
    console::HostAddressRequest request;
    const QByteArray text = hostIPAddress.toLatin1();
    // The length is compared after the conversion, as Latin-1 takes one byte per character. A text
    // that fills the field completely is turned away too, which keeps at least one byte behind a
    // text that is accepted.
    if (text.size() >= static_cast<int>(sizeof request.text))
        return nodeID();
    std::memcpy(request.text, text.constData(), static_cast<std::size_t>(text.size()));
    request.value = modelDeviceId();
    // send would hold the request back on the status node, so the id is tested here just for the
    // case of no node, and sendTo is called directly.
    const rdx::UInt16 id = nodeID();
    if (id == kNoNodeId)
        return id;
    // Also to the status node, which passes it on to the sonar with that device id.
    return sendTo(id, 58, sizeof request, &request);
}

rdx::UInt16 DeviceLumoraNode::onSetManualTxPulseLength(uint length)
{
    const uint32_t v = length;
    return send(59, 4, &v);
}

rdx::UInt16 DeviceLumoraNode::onSetLumoraConfig(console::LumoraConfig config)
{
    const rdx::UInt16 id = nodeID();
    if (!isBoundNode(id))
        return id;
    // This record travels as parameter 0 through its own signal and not as a property, so the
    // check and the return values of send are repeated here. As with sendTo, the pointer is to a
    // local and has to be used within the emit.
    emit setParam(id, 0, sizeof config, &config);
    return 0;
}

rdx::UInt16 DeviceLumoraNode::onBrightnessChanged(double value)
{
    return sendDisplayCommand(DisplayBrightness, &value, sizeof value);
}

rdx::UInt16 DeviceLumoraNode::onSetSonarPower(bool powerOn)
{
    const uint8_t f = flagByte(powerOn);
    return sendDisplayCommand(DisplaySonarPower, &f, 1);
}

rdx::UInt16 DeviceLumoraNode::onshutdownSubSeaComputer()
{
    const uint8_t one = 1;
    return sendDisplayCommand(DisplayShutdownSubSeaComputer, &one, 1);
}

rdx::UInt16 DeviceLumoraNode::onUnitSystemChanged(uchar unitSystem)
{
    const uint8_t v = unitSystem;
    return sendDisplayCommand(DisplayUnitSystem, &v, 1);
}

rdx::UInt16 DeviceLumoraNode::onDrawLabels(bool enabled)
{
    const uint8_t f = flagByte(enabled);
    return sendDisplayCommand(DisplayDrawLabels, &f, 1);
}

rdx::UInt16 DeviceLumoraNode::onDrawGrid(bool enabled)
{
    const uint8_t f = flagByte(enabled);
    return sendDisplayCommand(DisplayDrawGrid, &f, 1);
}

void DeviceLumoraNode::onAttachToNode(ushort nodeID)
{
    // The parameter hides the method of the same name, hence the explicit this. The signal names
    // the node to be joined and passes this object as the client; an unbound node asks for
    // nothing.
    if (isBoundNode(this->nodeID()))
        emit addClientToNode(nodeID, this);
}

// ---- binding -----------------------------------------------------------------

void DeviceLumoraNode::attach()
{
    // A null device or one of another type leaves the node without these connections. This must be
    // called once per node: connect does not look for an existing connection, so a second call
    // would make each request go out twice.
    auto* model = dynamic_cast<DeviceLumora*>(m_device.get());
    if (!model)
        return;
    // Queued to the node's thread when the model lives on another: the records travel as copies
    // and every request leaves from the node's own thread.
    const auto toNode = Qt::AutoConnection;
    linkModel(model);
    linkModel(&model->getStatus());
    linkModel(&model->deviceFirmware());
    // Two signals lead to onOnline, the transmit switch of the status object and the model's own
    // online signal, so property 0 can be sent from either.
    connect(&model->getStatus(), &DeviceStatus::transmitChanged, this, &DeviceLumoraNode::onOnline, toNode);
    connect(model, &DeviceLumora::setSonarOnline, this, &DeviceLumoraNode::onOnline, toNode);
    connect(model, &DeviceLumora::rangeChanged, this, &DeviceLumoraNode::onSetRange, toNode);
    connect(model, &DeviceLumora::gainChanged, this, &DeviceLumoraNode::onSetGain, toNode);
    connect(model, &DeviceLumora::serialConfigChanged, this, &DeviceLumoraNode::onSerialConfig, toNode);
    connect(model, &DeviceLumora::vdslNoiseLevelChanged, this, &DeviceLumoraNode::onSetVDSLNoise, toNode);
    connect(model, &DeviceLumora::sonarIpAddressChanged, this, &DeviceLumoraNode::onSonarIpAddress, toNode);
    connect(model, &DeviceLumora::sosModeChanged, this, &DeviceLumoraNode::onSetSosMode, toNode);
    connect(model, &DeviceLumora::sosFixedChanged, this, &DeviceLumoraNode::onSetSosFixed, toNode);
    connect(model, &DeviceLumora::pingRunModeChanged, this, &DeviceLumoraNode::onSetPingMode, toNode);
    connect(model, &DeviceLumora::chirpModeChanged, this, &DeviceLumoraNode::onSetChirp, toNode);
    connect(model, &DeviceLumora::interPingPeriodChanged, this, &DeviceLumoraNode::onSetInterPingPeriod, toNode);
    connect(model, &DeviceLumora::configureAuxPort, this, &DeviceLumoraNode::onConfigureAuxPort, toNode);
    connect(model, &DeviceLumora::frequencyConfigChanged, this, &DeviceLumoraNode::onSetFrequencyConfig, toNode);
    connect(model, &DeviceLumora::simulateAdcEnabled, this, &DeviceLumoraNode::onSimulateAdcModeEnabled, toNode);
    connect(model, &DeviceLumora::outOfWaterOverrideEnabled, this, &DeviceLumoraNode::onOutOfWaterOverrideEnabled,
            toNode);
    connect(model, &DeviceLumora::rebootSonar, this, &DeviceLumoraNode::onRebootSonar, toNode);
    connect(model, &DeviceLumora::acousticZoomChanged, this, &DeviceLumoraNode::onSetAcousticZoom, toNode);
    connect(model, &DeviceLumora::apertureChanged, this, &DeviceLumoraNode::onSetAperture, toNode);
    connect(model, &DeviceLumora::gainConfigChanged, this, &DeviceLumoraNode::onSetGainConfig, toNode);
    connect(model, &DeviceLumora::stayAliveTimeChanged, this, &DeviceLumoraNode::onSetStayAliveTime, toNode);
    connect(model, &DeviceLumora::h264CompressionEnabled, this, &DeviceLumoraNode::onH264CompressionEnabled, toNode);
    connect(model, &DeviceLumora::noiseReductionEnabled, this, &DeviceLumoraNode::onNoiseReductionEnabled, toNode);
    connect(model, &DeviceLumora::improvedRangeResolutionEnabled, this,
            &DeviceLumoraNode::onImprovedRangeResolutionEnabled, toNode);
    connect(model, &DeviceLumora::txMarkConfigChanged, this, &DeviceLumoraNode::onSetTxMarkConfig, toNode);
    connect(model, &DeviceLumora::performanceLevelChanged, this, &DeviceLumoraNode::onSetPerformanceLevel, toNode);
    connect(model, &DeviceLumora::screenLockPixelsChanged, this, &DeviceLumoraNode::onSetScreenLockPixels, toNode);
    connect(model, &DeviceLumora::diverMessageSend, this, &DeviceLumoraNode::onSendDiverMessage, toNode);
    connect(model, &DeviceLumora::diverTargetSend, this, &DeviceLumoraNode::onSendDiverTarget, toNode);
    connect(model, &DeviceLumora::diverPaletteSend, this, &DeviceLumoraNode::onSendDiverPalette, toNode);
    connect(model, &DeviceLumora::longRangeLFUpdateRateEnabled, this,
            &DeviceLumoraNode::onLongRangeLFUpdateRateEnabled, toNode);
    connect(model, &DeviceLumora::lumoraR165Changed, this, &DeviceLumoraNode::onSetLumoraR165Config, toNode);
    connect(model, &DeviceLumora::requestSurfaceConfig, this, &DeviceLumoraNode::onRequestSurfaceConfig, toNode);
    connect(model, &DeviceLumora::transmitOverrideEnabled, this, &DeviceLumoraNode::onTransmitOverrideEnabled,
            toNode);
    connect(model, &DeviceLumora::lumoraR140BeamformerChanged, this,
            &DeviceLumoraNode::onLumoraR140BeamformerChanged, toNode);
    connect(model, &DeviceLumora::simultaneousPingEnabled, this, &DeviceLumoraNode::onSetSimultaneousPingEnabled,
            toNode);
    connect(model, &DeviceLumora::diverMeasurementPosSend, this, &DeviceLumoraNode::onSendDiverMeasurementPos,
            toNode);
    connect(model, &DeviceLumora::setRemV4TrackingOutput, this, &DeviceLumoraNode::onSetRemV4TrackingOutput, toNode);
    connect(model, &DeviceLumora::setDisableAFEPowerdowns, this, &DeviceLumoraNode::onSetDisableAFEPowerdowns,
            toNode);
    connect(model, &DeviceLumora::setDataCompressionOnChanged, this, &DeviceLumoraNode::onSetDataCompressionOn,
            toNode);
    connect(model, &DeviceLumora::rleThresholdChanged, this, &DeviceLumoraNode::onSetRLEThreshold, toNode);
    connect(model, &DeviceLumora::setMaxFrameRate, this, &DeviceLumoraNode::onSetMaxFrameRate, toNode);
    connect(model, &DeviceLumora::enableAHRS, this, &DeviceLumoraNode::onEnableAHRS, toNode);
    connect(model, &DeviceLumora::setRemV4Config, this, &DeviceLumoraNode::onSetRemV4Config, toNode);
    connect(model, &DeviceLumora::setMountingMode, this, &DeviceLumoraNode::onSetMountingMode, toNode);
    connect(model, &DeviceLumora::setSaturationFilter, this, &DeviceLumoraNode::onSetSaturationFilter, toNode);
    connect(model, &DeviceLumora::setSaturationFilterSens, this, &DeviceLumoraNode::onSetSaturationFilterSens,
            toNode);
    connect(model, &DeviceLumora::setSaturationFilterLevel, this, &DeviceLumoraNode::onSetSaturationFilterLevel,
            toNode);
    connect(model, &DeviceLumora::hostIpAddressChanged, this, &DeviceLumoraNode::onHostIpAddress, toNode);
    connect(model, &DeviceLumora::setManualTxPulseLength, this, &DeviceLumoraNode::onSetManualTxPulseLength, toNode);
    connect(model, &DeviceLumora::lumoraConfigChanged, this, &DeviceLumoraNode::onSetLumoraConfig, toNode);
    connect(model, &DeviceLumora::BrightnessChanged, this, &DeviceLumoraNode::onBrightnessChanged, toNode);
    connect(model, &DeviceLumora::setSonarPower, this, &DeviceLumoraNode::onSetSonarPower, toNode);
    connect(model, &DeviceLumora::shutdownSubSeaComputer, this, &DeviceLumoraNode::onshutdownSubSeaComputer, toNode);
    connect(model, &DeviceLumora::unitSystemChanged, this, &DeviceLumoraNode::onUnitSystemChanged, toNode);
    connect(model, &DeviceLumora::drawLabels, this, &DeviceLumoraNode::onDrawLabels, toNode);
    connect(model, &DeviceLumora::drawGrid, this, &DeviceLumoraNode::onDrawGrid, toNode);
    connect(model, &DeviceLumora::attachToNode, this, &DeviceLumoraNode::onAttachToNode, toNode);
    // Firmware requests come from this object and not from the model, and the progress reports
    // connected further down return to it.
    DeviceFirmware* firmware = &model->deviceFirmware();
    connect(firmware, &DeviceFirmware::updateFirmware, this, &DeviceLumoraNode::onUpdateFirmware, toNode);
    connect(firmware, &DeviceFirmware::cancelUpdate, this, &DeviceLumoraNode::onCancelFirmwareUpdate, toNode);

    // Inbound: the node's signals come from the delivering thread and reach the model queued.
    // The images do not queue in the event loop: a few wait for the GUI
    // thread (LatestFrame), the newest in place of the oldest when it falls
    // behind, and the model takes them there one turn of its loop at a time.
    connect(
        this, &DeviceLumoraNode::setImage, model,
        [latest = m_latestFrame, model](const CTgtImg& frame) {
            // The direct connection makes this run on the emitting thread, so the frame is put in
            // place without an event of its own. Without this test each frame of a burst would
            // start another chain of takeWaitingFrames calls on the model's loop.
            if (!latest->put(frame))
                return;   // the GUI thread is told already
            // When the images are already delivered on the model's thread, the first one is taken
            // within the emit itself, and any further ones follow through the loop.
            if (QThread::currentThread() == model->thread())
                takeWaitingFrames(latest, model);
            else
                QMetaObject::invokeMethod(model, [latest, model] { takeWaitingFrames(latest, model); },
                                          Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // These connections leave the choice between direct and queued to Qt, which makes it at each
    // emit from the threads involved. A queued delivery copies the arguments, so a signal with a
    // new record type needs that type known to Qt's meta-type system.
    connect(this, &DeviceLumoraNode::firmwareUpdateStatus, firmware, &DeviceFirmware::onFirmwareUpdateStatus);
    connect(this, &DeviceLumoraNode::setLumoraStatus, model, &DeviceLumora::onSetLumoraStatus);
    connect(this, &DeviceLumoraNode::setLostPings, model, &DeviceLumora::onSetLostPings);
    connect(this, &DeviceLumoraNode::setAlive, &model->getStatus(), &DeviceStatus::onSetAlive);
    connect(this, &DeviceLumoraNode::setTransmitting, &model->getStatus(), &DeviceStatus::onSetTransmitting);
    // Fed by onOnline: the switch that the model asked for comes back to it as its online state.
    connect(this, &DeviceLumoraNode::setOnline, model, &DeviceLumora::onOnline);
    connect(this, &DeviceLumoraNode::setDiverButtonPressed, model, &DeviceLumora::onDiverButtonPressed);
    connect(this, &DeviceLumoraNode::setDiverMessageReceived, model, &DeviceLumora::onDiverMessageReceived);
    connect(this, &DeviceLumoraNode::setDiverTargetReceived, model, &DeviceLumora::onDiverTargetReceived);
    connect(this, &DeviceLumoraNode::setMeasurementToolCoordinate, model,
            &DeviceLumora::onMeasurementToolCoordinateReceived);
    connect(this, &DeviceLumoraNode::setBatteryStatus, model, &DeviceLumora::onSetBatteryStatus);
    connect(this, &DeviceLumoraNode::setCompassRecord, model, &DeviceLumora::onSetCompassRecord);
    connect(this, &DeviceLumoraNode::setGPSRecord, model, &DeviceLumora::onSetGPSRecord);
    connect(this, &DeviceLumoraNode::setRZDAuxPortDataOnREMV4, model, &DeviceLumora::onSetRZDAuxPortDataOnREMV4);
    connect(this, &DeviceLumoraNode::setRZDRebootSonar, model, &DeviceLumora::onSetRZDRebootSonar);
    connect(this, &DeviceLumoraNode::processRatDataMsg, model, &DeviceLumora::onProcessRatDataMsg);
    connect(this, &DeviceLumoraNode::setNavDataMsg, model, &DeviceLumora::onSetNavDataMsg);
    connect(this, &DeviceLumoraNode::propertyChanged, model, &DeviceLumora::onSetProperty);
    connect(this, &DeviceLumoraNode::reapplyConfiguration, model, &DeviceLumora::applyConfiguration);
    connect(this, &ClientNode::nodeConnected, model, &DeviceLumora::onConnectedToNode);

    // The model belongs to the GUI thread: what reads it runs there, after the connections.
    QPointer<DeviceLumoraNode> self(this);
    // The announcement may be waiting in the loop when either side goes away. A weak pointer keeps
    // it from holding the model alive, just as the QPointer turns null when the node is deleted.
    const std::weak_ptr<DeviceBase> weakModel = m_device;
    const auto announce = [self, weakModel] {
        // Once it runs, this holds the model until the end of the call, even if one of the signals
        // below causes the device to be removed.
        const DeviceBasePtr held = weakModel.lock();
        auto* model = dynamic_cast<DeviceLumora*>(held.get());
        if (!self || !model)
            return;
        // A bound node sends the power switch at once. What these signals
        // reach may remove the node (a replay ending, the device removed):
        // the node is asked again after each.
        emit model->setSonarPower(model->sonarPower());
        if (!self)
            return;
        emit self->nodeConnected();
        if (!self)
            return;
        // The configuration is left for a bound node, because send would drop its requests on an
        // unbound one.
        if (isBoundNode(self->nodeID()))
            model->applyConfiguration();
        if (!self)
            return;
        // On the status node the stored address is announced instead, provided it is not 0. The
        // last argument asks for a connect, for which onSonarIpAddress sends property 4 to this
        // node both in display broadcast and outside it.
        if (self->nodeID() == kStatusNodeId && (app::getDisplayBroadcast() || model->typeId() == 16) &&
            model->sonarIpAddress() != 0) {
            console::LumoraConfig config = model->lumoraConfig();
            self->onSonarIpAddress(model->sonarIpAddress(), model->sonarSubnetMask(), config.keepAlive != 0,
                                   config.secondAddressFlag != 0, true);
        }
    };
    // Called directly, the announcement can remove this node before attach returns, so nothing
    // that follows it may touch a member.
    if (model->thread() == QThread::currentThread())
        announce();
    else
        QMetaObject::invokeMethod(model, announce, Qt::QueuedConnection);
}

// ---- inbound -----------------------------------------------------------------

void DeviceLumoraNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    // Sorting out the null pointer here spares the handlers the test. Such a message is not
    // counted as refused.
    if (!value)
        return;
    // There are two ways to drop a block. Traffic that simply concerns another node is passed over
    // in silence, while a block that is too short, malformed or not allowed from its sender is
    // counted through refuse. Each length is tested before the first read, as readAt does not do
    // it.
    switch (msgType) {
    case MsgStatus:
        // Status records of every sonar pass by on the status node: only this node's own.
        if (node == nodeID())
            onSonarStatus(size, value);
        break;
    case MsgObjectImage:
        // An in-place image object is never read from a message; frames come as ping records.
        refuse();
        break;
    case MsgPingImage:
        if (node == nodeID())
            onSonarImage(size, value);
        break;
    case MsgDeviceState:
        onDeviceState(size, value);
        break;
    case MsgSensorRecord:
        onSensorRecord(size, value);
        break;
    case MsgNavigationReply:
        onNavigationReply(size, value);
        break;
    case MsgFirmwareProgress:
        onFirmwareProgress(node, size, value);
        break;
    case MsgDiverButton:
        // 21 + 3 + 4 makes 28 bytes, the end of the four-byte button code at offset 24.
        if (size < kHeaderBytes + 3 + 4)
            return refuse();
        emit setDiverButtonPressed(static_cast<console::ELumoraDiverButton>(readAt<uint32_t>(value, 24)));
        break;
    case MsgDiverText:
    case MsgPalette:
        onDiverText(msgType, size, value);
        break;
    case MsgDiverTarget:
        // The last of the three doubles starts at offset 40 and ends at 48.
        if (size < 48)
            return refuse();
        emit setDiverTargetReceived(readAt<double>(value, 24), readAt<double>(value, 32), readAt<double>(value, 40));
        break;
    case MsgRemoteDisplay:
        // Reports that switch the program's own state are taken only from this sonar's node.
        if (node != nodeID() || !isBoundNode(nodeID()))
            return refuse();
        onRemoteDisplayReport(size, value);
        break;
    case MsgUntetheredRequest:
        if (node != nodeID() || !isBoundNode(nodeID()))
            return refuse();
        // The mode is switched on once. Repeated requests neither set it again nor emit the
        // property a second time, and no request handled here switches it off.
        if (!app::getUntetheredMode()) {
            app::setUntetheredMode();
            emit propertyChanged(lumorakeys::Untethered, true);
        }
        break;
    case MsgRatData:
        onRatData(size, value);
        break;
    case MsgLostPings: {
        if (node != nodeID())
            break;
        console::LostPingsMessage message;
        // A longer message is accepted, and the bytes beyond the struct are ignored.
        if (size < sizeof message)
            return refuse();
        std::memcpy(static_cast<void*>(&message), value, sizeof message);
        emit setLostPings(message.lostPings);
        break;
    }
    case MsgMeasurementPos: {
        console::LumoraMeasurementPos pos;
        // The decoder judges the length itself, and pos is used only when it reports success.
        if (!::lumora::decodeMeasurementPos(reinterpret_cast<const uint8_t*>(value), size, pos))
            return refuse();
        emit setMeasurementToolCoordinate(pos);
        break;
    }
    default:
        break;
    }
}

void DeviceLumoraNode::onSonarStatus(rdx::UInt32 size, const char* value)
{
    // The length comes before the question of whose status this is, as the sonar's id can only be
    // read from a complete record. The test also keeps the subtraction below from wrapping round.
    if (size < kStatusRecordAt + VQF::LumoraStatusRecord::kStoredBytes)
        return refuse();
    VQF::LumoraStatusRecord record;
    // A longer message is accepted but contributes no more than kStoredBytes to the record.
    const std::size_t bytes = std::min<std::size_t>(size - kStatusRecordAt, VQF::LumoraStatusRecord::kStoredBytes);
    std::memcpy(static_cast<void*>(&record), value + kStatusRecordAt, bytes);
    // On the status node every sonar's status passes by: only this sonar's own.
    if (!isBoundNode(nodeID()) && record.sonarId != static_cast<uint16_t>(modelDeviceId()))
        return;
    emit setLumoraStatus(record);
}

void DeviceLumoraNode::onSonarImage(rdx::UInt32 size, const char* value)
{
    // Every field starts afresh, but the pixel buffer is kept: a ping's
    // megabytes are copied into memory already there, not into memory
    // allocated (and faulted in) anew for every ping.
    std::vector<std::uint8_t> pixels = std::move(m_frame.m_pixels);
    // The assignment resets the other fields, so no value of the previous ping can appear in this
    // one. The buffer has to be moved out before it and put back after it, or it would be released
    // here.
    m_frame = CTgtImg();
    m_frame.m_pixels = std::move(pixels);
    // A failed conversion may leave the frame partly filled. That does no harm, as nothing is
    // emitted and the next call starts from a fresh frame.
    if (!console::LumoraImageInput().toFrame(reinterpret_cast<const uint8_t*>(value), size, m_frame))
        return refuse();
    // The same frame object is overwritten by the next ping, so a receiver that wants to keep it
    // needs a copy.
    emit setImage(m_frame);
}

void DeviceLumoraNode::onDeviceState(rdx::UInt32 size, const char* value)
{
    if (size < sizeof(console::DeviceStatusMessage))
        return refuse();
    console::DeviceStatusMessage message;
    std::memcpy(&message, value, sizeof message);
    // State messages of other device types are ordinary traffic and are passed over without being
    // counted.
    if (message.deviceType != kBackEndSonarDevice)
        return;
    // The message carries a 16-bit id, so the model's is cut to the same width: 65537 is compared
    // as 1. In surface mode the state is taken whatever id it carries.
    if (!app::getSurfaceMode() && message.header.deviceId != static_cast<uint16_t>(modelDeviceId()))
        return;
    // State 1 means alive, and any other value is reported as not alive.
    emit setAlive(message.state == 1);
}

void DeviceLumoraNode::onSensorRecord(rdx::UInt32 size, const char* value)
{
    // The size must match exactly, since the message holds a pointer to the record and not the
    // record itself. A block with another layout would put other bytes where the pointer is read.
    if (size != sizeof(SensorDataMessage))
        return refuse();
    SensorDataMessage message;
    std::memcpy(&message, value, sizeof message);
    if (!message.record)
        return refuse();
    const auto* record = static_cast<const char*>(message.record);
    switch (message.kind) {
    case 1: {
        // The length is the sender's statement of how much lies behind the pointer, so it is
        // compared before the copy. The signal then carries that copy and does not depend on the
        // sender's memory.
        if (message.recordLength < sizeof(VQF::GpsDataRecord))
            return refuse();
        VQF::GpsDataRecord gps;
        std::memcpy(&gps, record, sizeof gps);
        emit setGPSRecord(gps);
        break;
    }
    case 2: {
        // In surface mode only the arrival of a compass record is reported. Its contents and
        // length are not looked at.
        if (app::getSurfaceMode()) {
            emit setRZDAuxPortDataOnREMV4(true);
            break;
        }
        if (message.recordLength < sizeof(VQF::CompassDataRecord))
            return refuse();
        VQF::CompassDataRecord compass;
        std::memcpy(&compass, record, sizeof compass);
        emit setCompassRecord(compass);
        break;
    }
    case kVehicleRecordKind: {
        if (message.recordLength < kVehicleFlagsAt + 1)
            return refuse();
        const uint8_t flags = readAt<uint8_t>(record, kVehicleFlagsAt);
        VQF::CompassDataRecord compass;
        // Each bit admits its own fields: flags of 1 give the heading alone, 2 give pitch and
        // roll, 3 give all three. A field whose bit is clear keeps its initial value and its valid
        // flag is not set.
        if (flags & 0x1) {
            compass.heading = readAt<double>(record, 8);
            compass.statusFlags |= VQF::CompassDataRecord::HeadingValid;
        }
        if (flags & 0x2) {
            compass.pitch = readAt<double>(record, 16);
            compass.roll = readAt<double>(record, 24);
            compass.statusFlags |= VQF::CompassDataRecord::PitchValid | VQF::CompassDataRecord::RollValid;
        }
        // With both bits clear, for instance flags of 4, there is nothing to report and no empty
        // record goes out.
        if (!(flags & 0x3))
            break;
        // At most 16 characters, as the heading filter compares them; the
        // rest of the slot stays zero and ends the name.
        const char* name = app::getOutlandMode() ? "Vehicle Data Port" : "SeaBotix vLBV";
        // The name used in outland mode has 17 characters, so its last letter is left off. The
        // other has 13 and is copied whole.
        std::memcpy(compass.sourceName, name, std::min<std::size_t>(std::strlen(name), 16));
        emit setCompassRecord(compass);
        break;
    }
    default:
        break;
    }
}

void DeviceLumoraNode::onFirmwareProgress(rdx::UInt32 node, rdx::UInt32 size, const char* value)
{
    // An update running on another sonar is passed over without being counted.
    if (node != nodeID())
        return;
    if (size < sizeof(console::FirmwareStatusMessage))
        return refuse();
    console::FirmwareStatusMessage message;
    std::memcpy(static_cast<void*>(&message), value, sizeof message);
    // The search stops at the end of the field, so a text without a terminator gives the full
    // field length and is refused instead of being read further.
    const std::size_t length = strnlen(message.text, sizeof message.text);
    if (length == sizeof message.text)
        return refuse();
    emit firmwareUpdateStatus(std::string(message.text, length), static_cast<uint>(message.progressPercent),
                              message.state);
}

void DeviceLumoraNode::onDiverText(rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    if (size <= kHeaderBytes)
        return refuse();
    // At least one byte is left after the test above, so the subtraction cannot wrap. A message of
    // 30 bytes leaves room for 9, which means a text of up to 8 characters and its terminator.
    const rdx::UInt32 room = std::min(size - kHeaderBytes, kMaxMessageText);
    const char* text = value + kHeaderBytes;
    const std::size_t length = strnlen(text, room);
    if (length == room)
        return refuse();
    if (msgType == MsgDiverText) {
        emit setDiverMessageReceived(std::string(text, length));
        return;
    }
    // The palette name must be plain ASCII, and a single other byte refuses the whole name. The
    // diver's message was passed on above without this limit.
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) > 0x7F)
            return refuse();
    emit propertyChanged(lumorakeys::Palette, QString::fromLatin1(text, static_cast<int>(length)));
}

void DeviceLumoraNode::onRemoteDisplayReport(rdx::UInt32 size, const char* value)
{
    // The sub-code occupies offsets 22 and 23, so 24 bytes are needed before it can be read.
    if (size < 24)
        return refuse();
    const uint16_t subCode = readAt<uint16_t>(value, 22);
    // Bytes each sub-code reads.
    rdx::UInt32 needed = 24;
    // The second switch reads without further tests and relies on these lengths. A sub-code that
    // gets a new field needs its length raised here, for example to 32 for a double at offset 24.
    switch (subCode) {
    case 1: case 3: needed = 32; break;
    case 2: needed = 72; break;
    case 4: case 8: case 9: needed = 25; break;
    case 10: needed = 28; break;
    default: break;
    }
    if (size < needed)
        return refuse();
    switch (subCode) {
    case 0:
        // The model first learns that the display is no longer alive or transmitting, and is then
        // asked to apply its configuration again.
        emit setAlive(false);
        emit setTransmitting(false);
        emit reapplyConfiguration();
        break;
    case 1:
        emit setBatteryStatus(readAt<double>(value, 24));
        break;
    case 2:
        emit propertyChanged(lumorakeys::Range, readAt<double>(value, 32));
        emit propertyChanged(lumorakeys::Gain, static_cast<int>(readAt<uint16_t>(value, 40)));
        // The opening is the distance between the two values, whichever is larger: -60 and 60 give
        // 120.
        emit propertyChanged(lumorakeys::Aperture, std::fabs(readAt<double>(value, 56) - readAt<double>(value, 48)));
        emit propertyChanged(lumorakeys::FrequencyMode, readAt<int32_t>(value, 64));
        // This byte comes first among the fields read but is emitted last, so the settings are
        // reported before the transmit state.
        emit setTransmitting(readAt<uint8_t>(value, 24) != 0);
        break;
    case 3:
        emit propertyChanged(lumorakeys::Brightness, readAt<double>(value, 24));
        break;
    case 4:
        emit propertyChanged(lumorakeys::ViewSwitch82, readAt<uint8_t>(value, 24) != 0);
        break;
    case 5:
        emit setRZDRebootSonar();
        break;
    case 8:
        emit propertyChanged(lumorakeys::DrawLabels, readAt<uint8_t>(value, 24) != 0);
        break;
    case 9:
        emit propertyChanged(lumorakeys::DrawGrid, readAt<uint8_t>(value, 24) != 0);
        break;
    case 10:
        emit propertyChanged(lumorakeys::SosMode, readAt<int32_t>(value, 24));
        break;
    default:
        // 6, 7 (the program's unit system is not switched from outside) and unknown codes.
        break;
    }
}

void DeviceLumoraNode::onNavigationReply(rdx::UInt32 size, const char* value)
{
    // As in onSensorRecord, the message holds a pointer, so its size has to match exactly before
    // it is copied.
    if (size != sizeof(SensorDataMessage))
        return refuse();
    SensorDataMessage message;
    std::memcpy(&message, value, sizeof message);
    // Other kinds are passed over without being counted.
    if (message.kind != kNavigationFixKind)
        return;
    if (!message.record)
        return refuse();
    // The record is the sender's only while it is delivered: the model gets a copy.
    emit setNavDataMsg(QByteArray(static_cast<const char*>(message.record), message.recordLength));
}

void DeviceLumoraNode::onRatData(rdx::UInt32 size, const char* value)
{
    if (size != sizeof(SensorDataMessage))
        return refuse();
    SensorDataMessage message;
    std::memcpy(&message, value, sizeof message);
    if (message.kind != 8)
        return;
    // Six bytes are the least that makes the byte at index 5 readable, which decides below whether
    // the record is wanted.
    if (!message.record || message.recordLength < 6)
        return refuse();
    const auto* record = static_cast<const char*>(message.record);
    if (static_cast<uint8_t>(record[5]) != 11)
        return;
    // The array makes its own copy of the record, so a delivery that is still queued does not
    // depend on the sender's memory.
    emit processRatDataMsg(QByteArray(record, message.recordLength));
}

} // namespace gui
