/*
 * Relays sonar, keypad and diver traffic between the two ends of a serial link, with m_diver
 * choosing which half of the code runs. process() creates the link slot once its conditions are
 * met, and sendToLink() drops whatever is sent before then. At the diver end, status and images
 * are published locally and then sent up, while settings that come down are applied to the local
 * device. At the surface end, a changed configuration goes down as one settings block, and what
 * comes up is checked and republished.
 */
#include "console/devices/diver/DiverDisplay.h"

#include "console/devices/diver/LinkImage.h"
#include "console/devices/generic/V4DataMessage.h"
#include "console/devices/diver/AuxPortDevice.h"
#include "console/devices/remote/RemV4Slot.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/MonotonicTime.h"
#include "console/StatusWords.h"

#include "comm/BaseComm.h"
#include "comm/SerialComm.h"
#include "logger/Log.h"

#include <cstring>
#include <optional>
#include <string>

namespace console {

using namespace diverlink;

namespace {

constexpr uint32_t kKeypadProcessorType = 2;
constexpr uint32_t kRs485WithTokens = 6;
constexpr uint32_t kLinkSetting = 40;
constexpr uint32_t kLinkBaud = 8000000;
constexpr uint32_t kStatusMemoryOnlyAt = 239;
constexpr uint32_t kStatusMemoryOnlyBytes = 16;
constexpr uint32_t kStatusSonarIdAt = 29;
constexpr uint32_t kDecodedKeypadButton = 25;

int64_t monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(monotonicNow().time_since_epoch()).count();
}

// Searches the controller's list anew on each call, so a later try sees a list that has changed.
// When the name is missing, openKeypad() keeps its default channel id, while setUpLink() gives up
// until the next tick.
std::optional<uint16_t> listedPort(const char* name)
{
    for (const rdx::CommPortEntry& entry : DeviceController::instance().portList())
        if (entry.name == name)
            return entry.portNumber;
    return std::nullopt;
}

// Copies the value out instead of casting the pointer, because a field can sit at an odd offset,
// such as the 16-bit sonar id at byte 29 of a status message. No length is checked: the caller
// must know that sizeof(T) bytes are present at the offset.
template <typename T>
T valueAt(const void* data, size_t offset = 0)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(data) + offset, sizeof value);
    return value;
}

// Bytes of the status code message a property-43 block gives, or 0 for a
// code that sends nothing. `size` is the byte count the GUI sends with the
// block: that of the value after the 2-byte code, so the block holds
// size + 2 bytes, and no more than those are ever read.
uint32_t statusCodeBytes(uint16_t code, uint32_t size)
{
    uint32_t bytes = 0;
    switch (code) {
    case kCodePair: bytes = 10; break;
    case kCodeByte: case kCodeByte7: case kCodeByte8: case kCodeByte9: bytes = 3; break;
    case kCodePing: bytes = 2; break;
    case kCodeWord: bytes = 6; break;
    default: return 0;
    }
    // The sum is made in 64 bits because a size of 0xFFFFFFFF plus 2 would wrap to 1 in 32 bits.
    // For kCodePair, size 8 gives 10 and the message goes out, while size 7 gives 9 and the result
    // is 0.
    return std::uint64_t(size) + 2 >= bytes ? bytes : 0;
}

} // namespace

// m_lastKeypadNs starts at the time of construction, so the quiet period runs out even when no
// keypad ever reports. The keypad is opened from the body, when all members are initialised,
// because bytes may come in on the receive thread as soon as the port is open.
DiverDisplay::DiverDisplay(uint16_t deviceId, bool diver, LumoraLibrary& library,
                           RuzI4Viz::HalfDuplexProtocol::Clock linkClock)
    : RemV4LumoraDevice(deviceId, 0, library)
    , m_diver(diver)
    , m_linkClock(std::move(linkClock))
    , m_lastKeypadNs(monotonicNs())
{
    if (m_diver)
        openKeypad();
}

DiverDisplay::~DiverDisplay()
{
    // Keypad first, so that no bytes reach the processor while it goes.
    if (m_keypad)
        m_keypad->close();
    m_keypad.reset();
    // Swapping in 0 takes the handle away from onReceiveData() before the processor is destroyed.
    // A handle of 0 means that none was created, so there is nothing to destroy.
    if (const ProcessorHandle processor = m_processor.exchange(0))
        DestroyProcessor(processor);

    std::shared_ptr<RemV4Slot> link;
    {
        // The pointer is moved out and the mutex released before detach() is called. A link
        // message in progress may itself reach sendToLink(), which takes m_linkMutex, so waiting
        // for it with the mutex held would deadlock.
        std::lock_guard<std::mutex> lock(m_linkMutex);
        link = std::move(m_link);
    }
    if (link) {
        link->detach();   // waits for a link message in progress
        DevicePtr asDevice = link;
        removeFromNodeTable(asDevice);
    }
    // The aux devices forward to this device: they must not outlive it in the node table.
    std::array<DevicePtr, 2> aux;
    {
        std::lock_guard<std::mutex> lock(m_auxMutex);
        aux = std::move(m_aux);
    }
    for (DevicePtr& device : aux)
        removeFromNodeTable(device);
}

// A failure at any step leaves the device running without a keypad: m_processor stays 0 and
// onReceiveData() drops what comes in. m_keypadUp stays false too, so the link can still be set up
// after the quiet period.
void DiverDisplay::openKeypad()
{
    // The channel id must be settled before the channel is built, since the channel is constructed
    // with it and onReceiveData() accepts only data that carry the same id.
    if (const auto number = listedPort(kKeypadPort))
        m_keypadChannelId = *number;
    try {
        m_keypad = std::make_unique<RuzI4Viz::SerialRs232>(this, m_keypadChannelId);
    } catch (const RuzI4Viz::TransportUnavailable&) {
        SYS_LOG(warning) << "Diver display: no transport for the keypad";
        return;
    }
    if (m_keypad->open(kKeypadPort, kKeypadBaud) != 0) {
        SYS_LOG(warning) << "Diver display: keypad port " << kKeypadPort << " does not open";
        return;
    }
    m_keypad->setHardwareLines(1, 0);
    ProcessorHandle handle = 0;
    // The callback holds a bare this, so the processor must be gone before the device is, which
    // the destructor sees to. Bytes that arrive between open() and the storing of the handle are
    // dropped, as m_processor is still 0.
    const uint32_t result = CreateProcessor(
        kKeypadProcessorType, &handle,
        [this](uint32_t, Processor::EProcessorDecodedType type, const uint8_t* data, uint32_t length) {
            onKeypadItem(type, data, length);
        });
    if (result == echowright::Ok)
        m_processor = handle;
    else
        SYS_LOG(warning) << "Diver display: no keypad processor (" << result << ")";
}

std::shared_ptr<RemV4Slot> DiverDisplay::linkSlot() const
{
    std::lock_guard<std::mutex> lock(m_linkMutex);
    return m_link;
}

DevicePtr DiverDisplay::auxDevice(uint8_t port) const
{
    std::lock_guard<std::mutex> lock(m_auxMutex);
    return port < 2 ? m_aux[port] : nullptr;
}

// ---- worker tick --------------------------------------------------------------

bool DiverDisplay::linkDue() const
{
    if (!m_diver)
        return true;
    const int64_t quietNs = monotonicNs() - m_lastKeypadNs.load();
    // The division cuts to whole seconds and the test is a strict one: 5.9 s of quiet gives 5 and
    // is not yet due, 6.0 s gives 6 and is.
    return quietNs / 1000000000 > kKeypadQuiet.count();
}

// Runs on each tick but makes at most one slot, since linkSlot() is set from then on. A keypad
// reply that came first also keeps the slot from being made, because m_keypadUp is never set back
// to false in this class. When the link port is not listed, the next tick tries again.
void DiverDisplay::setUpLink()
{
    if (m_keypadUp.load() || linkSlot() || !linkDue())
        return;
    const auto number = listedPort(kLinkPortEntry);
    if (!number)
        return;
    RemV4SlotConfig config;
    config.enabled = 1;
    config.commsMode = kRs485WithTokens;
    config.flag = m_diver ? 1 : 0;   // the diver holds the token first
    config.setting = kLinkSetting;
    config.baudRate = kLinkBaud;
    config.setName("COM" + std::to_string(*number));
    // The network fields mean nothing on a serial link; only the ports are
    // filled, no address, so that nothing can ever be aimed at one.
    config.mask = 0x00FFFFFF;
    config.secondUdpPort = m_diver ? 52904 : 52905;
    config.udpDestinationPort = m_diver ? 52905 : 52904;
    auto link = std::make_shared<RemV4Slot>(0, this, config, m_linkClock);
    // The slot is configured before m_link is set, so no other thread can pick up a half-prepared
    // slot through linkSlot(). Anything passed to sendToLink() in the meantime is dropped.
    link->setProperty(3, sizeof config, &config);
    std::lock_guard<std::mutex> lock(m_linkMutex);
    m_link = std::move(link);
}

void DiverDisplay::process()
{
    setUpLink();
    if (m_diver) {
        LumoraDevice::process();
        return;
    }
    // A change made before the link is up waits for it rather than being lost.
    const int32_t count = changeCount();
    // The count is read before sendSettings() reads the configuration. A change that falls between
    // the two is therefore sent now and once more on the next tick, rather than being missed.
    if (count != m_settingsSentAt && linkSlot()) {
        m_settingsSentAt = count;
        sendSettings();
    }
}

void DiverDisplay::sendSettings()
{
    // The block carries all the settings whichever one changed, so a block that is lost is made
    // good by the next one. onLinkAtDiver() accepts it only at exactly kSettingsBytes, so both
    // ends must agree on the layout.
    const LumoraConfig c = config();
    SettingsBlock block;
    block.active = wantedAvailability();
    block.range = c.range;
    block.gain = c.gain;
    block.aperture[0] = c.apertureStart;
    block.aperture[1] = c.apertureEnd;
    block.frequency = c.frequency;
    sendToLink(kSettings, sizeof block, reinterpret_cast<const uint8_t*>(&block));
}

void DiverDisplay::setRequestFlag()
{
    if (m_diver)
        LumoraDevice::setRequestFlag();
}

void DiverDisplay::clearRequestFlags()
{
    // The surface drives no sonar, so it never sends a ping configuration.
    if (m_diver)
        LumoraDevice::clearRequestFlags();
}

void DiverDisplay::sendToLink(uint32_t type, uint32_t length, const uint8_t* data)
{
    // The local shared_ptr keeps the slot alive for the whole call, even if the destructor moves
    // m_link out meanwhile, and lets the call be made without the mutex. With no link the message
    // is dropped and the caller is not told.
    const std::shared_ptr<RemV4Slot> link = linkSlot();
    if (link)
        link->onMessage(ownNode(), type, static_cast<int32_t>(length), data);
}

// ---- status and images ----------------------------------------------------------
// Status and images go up the display's own link only: they are published
// as the plain imaging sonar does, not repeated through the RemV4 outputs.

void DiverDisplay::sendStatus(VQF::LumoraSonarStatusMessage& message)
{
    // Clears bytes 239 to 254 in the caller's own message. This has to come before both sends, so
    // that the old contents go neither to the local subscribers nor up the link.
    std::memset(reinterpret_cast<uint8_t*>(&message) + kStatusMemoryOnlyAt, 0, kStatusMemoryOnlyBytes);
    LumoraDevice::sendStatus(message);
    sendToLink(kSonarStatus, kSonarStatusBytes, reinterpret_cast<const uint8_t*>(&message));
}

void DiverDisplay::sendImage(VQF::GLogTargetImage& image)
{
    LumoraDevice::sendImage(image);
    // Tested before encoding, so that no image is written into the buffer when there is no link to
    // take it. The buffer is a member and is reused from one image to the next.
    if (!linkSlot())
        return;
    const uint32_t length = writeLinkImage(image, sonarId(), m_imageBuffer);
    sendToLink(kImage, length, m_imageBuffer.data());
}

// ---- properties -------------------------------------------------------------------

uint32_t DiverDisplay::getProperty(uint32_t id, uint32_t size, void* output)
{
    if (!output)
        return status::UnusableData;
    return LumoraDevice::getProperty(id, size, output);
}

std::vector<uint8_t> DiverDisplay::withHeader(uint32_t length) const
{
    // The length must be at least that of the header, or the copy below would run past the buffer.
    // The zero fill matters for texts: whatever a short text leaves unused goes out as zeros, and
    // the message still has the fixed length the diver end insists on.
    std::vector<uint8_t> message(length, 0);
    CommonInterfaceHeader header;
    header.length = length;
    header.time = timeNowSeconds();
    header.deviceId = static_cast<uint16_t>(getDeviceId());
    header.nodeId = ownNode();
    std::memcpy(message.data(), &header, sizeof header);
    return message;
}

uint32_t DiverDisplay::setProperty(uint32_t id, uint32_t size, const void* data)
{
    // Null with size 0 gets past this test, so each case that reads the block must first rule out
    // size 0 or null itself.
    if (!data && size != 0)
        return status::UnusableData;
    const auto* bytes = static_cast<const uint8_t*>(data);
    switch (id) {
    case 0:
        if (m_diver)
            return LumoraDevice::setProperty(id, size, data);
        // Nothing is sent from here. The surface stores the wish and marks the configuration as
        // changed, and process() then sends a settings block on the worker thread once the link
        // exists.
        if (size == 1) {
            setWantedAvailability(bytes[0]);
            touchConfig();
        }
        return status::Ok;
    case 15:
        if (size != sizeof(LumoraAuxConfig))
            return status::Ok;
        return configureAux(valueAt<LumoraAuxConfig>(data));
    case 22: {
        const uint16_t code = kCodePing;
        sendToLink(kStatusCode, sizeof code, reinterpret_cast<const uint8_t*>(&code));
        return status::Ok;
    }
    case 36:
        if (size != 0) {
            // A C text, as the GUI's node sends it, read no further than the block.
            const size_t chars =
                strnlen(reinterpret_cast<const char*>(bytes), std::min<size_t>(size, kDiverMessageChars));
            std::vector<uint8_t> message = withHeader(kDiverMessageBytes);
            std::memcpy(message.data() + sizeof(CommonInterfaceHeader), bytes, chars);
            sendToLink(kDiverMessage, kDiverMessageBytes, message.data());
        }
        return status::Ok;
    case 37:
        // The copy below has a fixed length, so the exact size is its only guard. Another size
        // sends nothing and still returns Ok, as with properties 15 and 47.
        if (size == kTargetPropertyBytes) {
            std::vector<uint8_t> message = withHeader(kTargetBytes);
            std::memcpy(message.data() + kTargetOffset, bytes, kTargetPropertyBytes);
            sendToLink(kTarget, kTargetBytes, message.data());
        }
        return status::Ok;
    case 38:
        if (size != 0) {
            // A C text, read no further than the block the caller gave.
            const size_t chars = strnlen(reinterpret_cast<const char*>(bytes), std::min<size_t>(size, kTextChars));
            std::vector<uint8_t> message = withHeader(kTextBytes);
            std::memcpy(message.data() + sizeof(CommonInterfaceHeader), bytes, chars);
            sendToLink(kText, kTextBytes, message.data());
        }
        return status::Ok;
    case 42:
        if (m_diver)
            sendFullStatusRecord();
        return status::Ok;
    case 43:
        return sendStatusCode(bytes, size);
    case 47:
        if (size == kPositionBytes)
            sendToLink(kPosition, kPositionBytes, bytes);
        return status::Ok;
    default:
        return RemV4LumoraDevice::setProperty(id, size, data);
    }
}

uint32_t DiverDisplay::sendStatusCode(const uint8_t* data, uint32_t size)
{
    // Null arrives here only with size 0, because setProperty() refuses it otherwise. Size 0 with
    // a real pointer is valid, since size leaves out the code itself: kCodePing then goes out as 2
    // bytes.
    if (!data)
        return status::Ok;
    const uint32_t bytes = statusCodeBytes(valueAt<uint16_t>(data), size);
    if (bytes != 0)
        sendToLink(kStatusCode, bytes, data);
    return status::Ok;
}

void DiverDisplay::sendFullStatusRecord()
{
    StatusRecord record = statusRecord(kCodeFullRecord);
    sendToLink(kStatusCode, sizeof record, reinterpret_cast<const uint8_t*>(&record));
}

uint32_t DiverDisplay::configureAux(const LumoraAuxConfig& config)
{
    if (config.port > 1)
        return status::UnusableData;
    DevicePtr existing;
    {
        std::lock_guard<std::mutex> lock(m_auxMutex);
        m_auxConfigs[config.port] = config;
        existing = m_aux[config.port];
    }
    // A port that already has its device gets no second one; the request then changes only the
    // stored configuration.
    if (existing)
        return status::Ok;
    const uint16_t node = ownNode();
    AuxPortRequest request;
    request.port = config.port;
    request.processorType = config.processorType;
    request.baud = config.baud;
    // Keeps the ids of the two ports apart: at node 3, port 0 gets 13 and port 1 gets 14. Without
    // a node of its own the device uses 1.
    request.portId = node == kNoNode ? 1u : node + config.port + 10u;
    DevicePtr created = makeAuxPortDevice(this, getDeviceId(), request);
    // The port's entry stays empty when no device could be placed, so a later property 15 for the
    // same port tries again.
    if (!created)
        return status::Ok;
    std::lock_guard<std::mutex> lock(m_auxMutex);
    if (!m_aux[config.port])
        m_aux[config.port] = std::move(created);
    return status::Ok;
}

// ---- keypad -----------------------------------------------------------------------

void DiverDisplay::onReceiveData(uint32_t messageKind, uint32_t, const uint8_t* data, uint32_t length)
{
    const ProcessorHandle processor = m_processor.load();
    if (processor != 0 && messageKind == m_keypadChannelId && data && length > 0)
        ProcessString(processor, data, length, 1);
}

void DiverDisplay::onKeypadItem(Processor::EProcessorDecodedType type, const uint8_t* data, uint32_t length)
{
    // A reply is taken as proof that the keypad is there. It sets the flag that setUpLink() tests,
    // restarts the quiet time and tells the subscribers with a single byte of 1.
    if (type == Processor::DecodedReply) {
        m_keypadUp = true;
        m_lastKeypadNs = monotonicNs();
        CommonInterfaceHeader header;
        const uint8_t up = 1;
        sendMessage(*this, header, kMsgKeypadUp, 1, &up);
    } else if (static_cast<uint32_t>(type) == kDecodedKeypadButton && data && length >= sizeof(uint32_t)) {
        KeypadEvent event;
        event.button = valueAt<uint32_t>(data);
        sendMessage(*this, event.header, kMsgKeypadEvent, sizeof event, reinterpret_cast<const uint8_t*>(&event));
    }
}

// ---- link and aux data ---------------------------------------------------------------

void DiverDisplay::onSonarData(uint32_t, uint32_t type, uint32_t, uint32_t length, const uint8_t* data)
{
    if (!data)
        return;
    if (m_diver)
        onLinkAtDiver(type, length, data);
    else
        onLinkAtSurface(type, length, data);
}

StatusRecord DiverDisplay::statusRecord(uint16_t code) const
{
    StatusRecord record;
    record.header.deviceId = static_cast<uint16_t>(getDeviceId());
    record.header.nodeId = ownNode();
    record.code = code;
    return record;
}

void DiverDisplay::publishStatusRecord(StatusRecord& record)
{
    sendMessage(*this, record.header, kMsgStatusRecord, sizeof record, reinterpret_cast<const uint8_t*>(&record));
}

void DiverDisplay::publishCopy(uint32_t type, uint32_t length, const uint8_t* data)
{
    if (length < sizeof(CommonInterfaceHeader))
        return;
    // The received bytes are const, while sendMessage() is given a writable header. That header
    // lies inside the copy, so a change made to it shows in what goes out and the link's own
    // buffer stays as it was.
    std::vector<uint8_t> copy(data, data + length);
    auto& header = *reinterpret_cast<CommonInterfaceHeader*>(copy.data());
    sendMessage(*this, header, type, length, copy.data());
}

void DiverDisplay::onLinkAtDiver(uint32_t type, uint32_t length, const uint8_t* data)
{
    switch (type) {
    case kV4Data:
        onAuxData(length, data);
        break;
    case kDiverMessage:
    case kTarget:
    case kText:
    case kPosition: {
        const uint32_t expected = type == kDiverMessage ? kDiverMessageBytes
                                  : type == kTarget     ? kTargetBytes
                                  : type == kText       ? kTextBytes
                                                        : kPositionBytes;
        // These records have fixed layouts, so one that is too long is dropped just like one that
        // is too short.
        if (length == expected)
            publishCopy(type, length, data);
        break;
    }
    case kStatusCode:
        onStatusCode(length, data);
        break;
    case kSettings:
        if (length == kSettingsBytes)
            onSettings(data);
        break;
    default:
        break;
    }
}

void DiverDisplay::onAuxData(uint32_t length, const uint8_t* data)
{
    if (length < sizeof(V4DataMessage))
        return;
    V4DataMessage block;
    std::memcpy(&block, data, sizeof block);
    block.header.nodeId = ownNode();
    sendMessage(*this, block.header, MsgV4Data, sizeof block, reinterpret_cast<const uint8_t*>(&block));
    // The block holds its payload by pointer, which means nothing at the far end. For the link the
    // payload is laid directly behind the head: 20 bytes of data make a message of
    // kV4DataHeadBytes + 20. A null pointer counts as no payload.
    const uint32_t payload = block.data ? block.dataLength : 0;
    std::vector<uint8_t> message(kV4DataHeadBytes + payload);
    std::memcpy(message.data(), &block, kV4DataHeadBytes);
    if (payload)
        std::memcpy(message.data() + kV4DataHeadBytes, block.data, payload);
    sendToLink(kV4Data, static_cast<uint32_t>(message.size()), message.data());
}

void DiverDisplay::onStatusCode(uint32_t length, const uint8_t* data)
{
    if (length < 2)
        return;
    const uint16_t code = valueAt<uint16_t>(data);
    StatusRecord record = statusRecord(code);
    switch (code) {
    case kCodePair:
        // The minimum lengths match those of statusCodeBytes(): the 2-byte code plus 8, 1 or 4
        // bytes of data. A shorter message publishes nothing, and neither does an unknown code.
        if (length < 10)
            return;
        std::memcpy(record.data, data + 2, 8);
        break;
    case kCodeByte:
    case kCodeByte7:
    case kCodeByte8:
    case kCodeByte9:
        if (length < 3)
            return;
        record.data[0] = data[2];
        break;
    case kCodePing:
        // Sends the bare code back as the answer and then, like the other codes, publishes a
        // record of it locally.
        sendToLink(kStatusCode, sizeof code, reinterpret_cast<const uint8_t*>(&code));
        break;
    case kCodeWord:
        if (length < 6)
            return;
        std::memcpy(record.data, data + 2, 4);
        break;
    default:
        return;
    }
    publishStatusRecord(record);
}

void DiverDisplay::onSettings(const uint8_t* data)
{
    const SettingsBlock block = valueAt<SettingsBlock>(data);
    // The base class is called directly, so these values go to the local sonar device without
    // passing through this class's own property handling.
    LumoraDevice::setProperty(1, sizeof block.range, &block.range);
    LumoraDevice::setProperty(2, sizeof block.gain, &block.gain);
    LumoraDevice::setProperty(24, sizeof block.aperture, block.aperture);
    // Only the frequency mode is taken from the surface; the other frequency fields keep their
    // local values. Property 17 is set only when the mode differs, so a block sent for another
    // change, such as gain, does not touch it.
    LumoraFrequencyConfig frequency = config().frequency;
    if (frequency.frequencyMode != block.frequency.frequencyMode) {
        frequency.frequencyMode = block.frequency.frequencyMode;
        LumoraDevice::setProperty(17, sizeof frequency, &frequency);
    }
    // A settings block arrives for any change at the surface, so the state is set and notified
    // only when the wanted availability really differs.
    if (block.active != wantedAvailability()) {
        setWantedAvailability(block.active);
        setStateAndNotify(block.active ? 1 : 0);
    }
    StatusRecord record = statusRecord(kCodeSettings);
    std::memcpy(record.data, data, kSettingsBytes);
    publishStatusRecord(record);
}

void DiverDisplay::onLinkAtSurface(uint32_t type, uint32_t length, const uint8_t* data)
{
    switch (type) {
    case kSonarStatus: {
        if (length != kSonarStatusBytes)
            return;
        markUpdated();
        // The id is taken from a status only while the device still has the placeholder. Once a
        // real id is set, later messages do not replace it.
        if (getDeviceId() == kPlaceholderId)
            setDeviceId(valueAt<uint16_t>(data, kStatusSonarIdAt));
        VQF::LumoraSonarStatusMessage message;
        std::memcpy(static_cast<void*>(&message), data, kSonarStatusBytes);
        message.header.nodeId = 0;   // published at this device's node
        LumoraDevice::sendStatus(message);
        break;
    }
    case kMsgKeypadEvent:
    case kDiverMessage:
    case kTarget:
    case kSettings:
        publishCopy(type, length, data);
        break;
    case kStatusCode:
        // Only the full record is published here. A two-byte ping echo is shorter than a
        // StatusRecord and is dropped, so a ping cannot bounce between the two ends.
        if (length == sizeof(StatusRecord) && valueAt<uint16_t>(data, offsetof(StatusRecord, code)) == kCodeFullRecord)
            publishCopy(type, length, data);
        break;
    case kV4Data:
        onLinkV4Data(length, data);
        break;
    case kImage:
        // An image still on its way when the operator switches the sonar off is dropped here
        // instead of being shown.
        if (length >= kImageMinimumBytes && wantedAvailability() != 0)
            onLinkImage(length, data);
        break;
    default:
        break;
    }
}

void DiverDisplay::onLinkV4Data(uint32_t length, const uint8_t* data)
{
    // This must come before the subtraction below, which would wrap to a huge number for a shorter
    // message and let any data length pass. With 10 bytes after the head, a stated length of 12 is
    // refused.
    if (length < kV4DataHeadBytes)
        return;
    V4DataMessage block;
    std::memcpy(static_cast<void*>(&block), data, kV4DataHeadBytes);
    // The data length comes from the other side: it must fit what arrived.
    if (block.dataLength > length - kV4DataHeadBytes)
        return;
    // The payload is copied into a member so that the pointer in the block stays good while
    // sendMessage() runs. The next V4 message overwrites it, so the pointer must not be relied on
    // after that.
    m_payload.assign(data + kV4DataHeadBytes, data + kV4DataHeadBytes + block.dataLength);
    block.data = m_payload.data();
    sendMessage(*this, block.header, MsgV4Data, sizeof block, reinterpret_cast<const uint8_t*>(&block));
}

void DiverDisplay::onLinkImage(uint32_t length, const uint8_t* data)
{
    // An image that cannot be read is dropped before anything is published. Otherwise its node id
    // is cleared, as for a status, so that it appears as this device's own image.
    if (!readLinkImage(data, length, sonarId(), m_linkImage))
        return;
    m_linkImage.header.nodeId = 0;
    LumoraDevice::sendImage(m_linkImage);
}

} // namespace console
