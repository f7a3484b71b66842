/*
 * Repeats a sonar's status messages and images through up to four RemV4 slots and publishes those
 * that arrive over a link as the device's own. Outgoing messages are first handled by the base
 * class and then given to the slots if at least one of them sends; images are serialised in
 * between, into a buffer kept from one image to the next. Incoming data enter through onSonarData,
 * which checks type and length before anything is read. Slots are created by configureSlot and
 * call back into the device, so they must be detached before it is destroyed.
 */
#include "devices/remv4/RemV4LumoraDevice.h"

#include "devices/remv4/RemV4ImageWire.h"
#include "devices/remv4/RemV4OutputRequest.h"

#include "console/ConsoleMessages.h"
#include "console/StatusWords.h"
#include "console/devices/remote/RemV4Slot.h"
#include "devices/lumora/LumoraLibrary.h"

#include <cstring>

namespace console {

namespace {

constexpr uint32_t kOutputsProperty = 40;
constexpr uint32_t kTextProperty = 49;
constexpr uint32_t kTextMessage = 37;
// Used both as the length sent and as the only length accepted, so the two ends of a link must
// agree on it.
constexpr uint32_t kStatusBytes = 259;
constexpr uint32_t kSmallestImage = 144;

} // namespace

RemV4LumoraDevice::RemV4LumoraDevice(uint16_t sonarId, uint8_t activeFlag, LumoraLibrary& library,
                                     ImagePlaneCodec& codec)
    : LumoraDevice(sonarId, activeFlag, library)
    , m_codec(codec)
{
}

// The slots were given a plain pointer to this device and must let go of it while its members
// still exist.
RemV4LumoraDevice::~RemV4LumoraDevice() { removeSlots(); }

void RemV4LumoraDevice::removeSlots()
{
    std::array<std::shared_ptr<RemV4Slot>, kSlotCount> taken;
    {
        // Waits for a configuration under way, so that a slot just being created is in the table
        // and is taken out too.
        std::lock_guard<std::mutex> configuring(m_configureMutex);
        std::lock_guard<std::mutex> lock(m_slotMutex);
        taken.swap(m_slots);
    }
    for (auto& slot : taken) {
        if (!slot)
            continue;
        // Others may still hold the slot through the pointer slot() hands out; detaching ends its
        // tie to this device even if it lives on.
        slot->detach();
        DevicePtr listed = slot;
        removeFromNodeTable(listed);
    }
}

std::array<std::shared_ptr<RemV4Slot>, RemV4LumoraDevice::kSlotCount> RemV4LumoraDevice::currentSlots() const
{
    std::lock_guard<std::mutex> lock(m_slotMutex);
    return m_slots;
}

std::shared_ptr<RemV4Slot> RemV4LumoraDevice::slot(std::size_t index) const
{
    if (index >= kSlotCount)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_slotMutex);
    return m_slots[index];
}

void RemV4LumoraDevice::configureSlot(std::size_t index, const RemV4SlotConfig& config, bool sendersOnAdapterNetworks)
{
    if (index >= kSlotCount)
        return;
    std::lock_guard<std::mutex> configuring(m_configureMutex);
    // slot() takes m_slotMutex and releases it again, so the mutex is free when the slot is
    // called. The sender rule is fixed at creation: for an existing slot sendersOnAdapterNetworks
    // has no effect.
    if (const std::shared_ptr<RemV4Slot> existing = slot(index)) {
        existing->setProperty(3, sizeof config, &config);
        return;
    }
    const auto senders =
        sendersOnAdapterNetworks ? RemV4Slot::Senders::AdapterNetworks : RemV4Slot::Senders::ConfiguredNetwork;
    auto created = std::make_shared<RemV4Slot>(static_cast<uint32_t>(index), this, config,
                                               RuzI4Viz::HalfDuplexProtocol::Clock {}, senders);
    {
        std::lock_guard<std::mutex> lock(m_slotMutex);
        m_slots[index] = created;
    }
    // Now that it is shared it can take its node; the same record does not reopen its channel.
    created->setProperty(3, sizeof config, &config);
}

bool RemV4LumoraDevice::outputConnected() const
{
    for (const auto& s : currentSlots()) {
        uint8_t enabled = 0;
        // A slot that cannot answer the query counts as not sending.
        if (s && s->getProperty(5, 1, &enabled) == status::Ok && enabled != 0)
            return true;
    }
    return false;
}

void RemV4LumoraDevice::sendThroughSlots(uint32_t type, uint32_t length, const uint8_t* data)
{
    // The copied pointers keep each slot alive during its call, even if removeSlots empties the
    // table meanwhile.
    const auto all = currentSlots();
    const uint16_t node = ownNode();
    for (const auto& s : all)
        if (s)
            s->onMessage(node, type, static_cast<int32_t>(length), data);
}

uint32_t RemV4LumoraDevice::setProperty(uint32_t id, uint32_t size, const void* data)
{
    if (id == kOutputsProperty) {
        // A record of another size is ignored but still answered with Ok.
        if (size != sizeof(RemV4OutputRequest))
            return status::Ok;
        if (!data)
            return status::UnusableData;
        RemV4OutputRequest request;
        std::memcpy(&request, data, sizeof request);
        // Only the slot the request names is configured: index 2 uses slots[2] and leaves the
        // others alone. With an index of 4 or more no slot changes, yet the image mode below is
        // still taken.
        if (request.slotIndex < kSlotCount)
            configureSlot(request.slotIndex, request.slots[request.slotIndex]);
        m_imageMode = request.imageMode();
        return status::Ok;
    }
    if (id == kTextProperty) {
        // An empty text may come with null data.
        if (size != 0 && !data)
            return status::UnusableData;
        // Without a sending slot the text is dropped and the caller still gets Ok.
        if (outputConnected())
            sendThroughSlots(kTextMessage, size, static_cast<const uint8_t*>(data));
        return status::Ok;
    }
    return LumoraDevice::setProperty(id, size, data);
}

void RemV4LumoraDevice::sendStatus(VQF::LumoraSonarStatusMessage& message)
{
    // The base class goes first, so whatever it writes into the message is in the bytes the slots
    // send.
    LumoraDevice::sendStatus(message);
    if (outputConnected())
        sendThroughSlots(MsgSonarStatus, kStatusBytes, reinterpret_cast<const uint8_t*>(&message));
}

void RemV4LumoraDevice::sendImage(VQF::GLogTargetImage& image)
{
    LumoraDevice::sendImage(image);
    if (!outputConnected())
        return;
    std::vector<uint8_t> buffer;
    {
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        // Leaves m_buffer empty while this call works. A second sender at that moment starts with
        // an empty buffer of its own instead of waiting or overwriting this one.
        buffer.swap(m_buffer);
    }
    const uint32_t n = remv4wire::writeImage(image, m_imageMode.load(), sonarId(), m_codec, buffer);
    // Zero means the image could not be serialised; nothing is sent, but the buffer is still
    // handed back.
    if (n != 0)
        sendThroughSlots(kSonarImageMessage, n, buffer.data());
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    // Keeps the larger of the two buffers, so later images seldom need a new allocation. A
    // 20000-byte buffer replaces an empty one but is let go if a 30000-byte one has been returned
    // meanwhile.
    if (buffer.size() > m_buffer.size())
        m_buffer.swap(buffer);
}

bool RemV4LumoraDevice::adoptLinkStatus(VQF::LumoraSonarStatusMessage& message)
{
    // Any status counts as a sign of life, even one that turns out to be for another sonar.
    markUpdated();
    const uint16_t sonar = message.status.sonarId;
    // Only a device still carrying 0xFFFE takes the sender's id. After a first status from sonar 7
    // the id is 7, and a status from sonar 9 then returns false.
    if (getDeviceId() == kPlaceholderId) {
        setDeviceId(sonar);
        std::lock_guard<std::recursive_mutex> lock(statusMutex());
        // The device's own status message carries the id as well and must follow the change.
        statusMessage().header.deviceId = sonar;
        return true;
    }
    return getDeviceId() == sonar;
}

void RemV4LumoraDevice::publishLinkStatus(VQF::LumoraSonarStatusMessage& message)
{
    message.header.nodeId = 0;
    // A view of the message's own header, not a copy: what sendMessage writes there ends up in the
    // bytes it is given.
    auto& header = reinterpret_cast<CommonInterfaceHeader&>(message.header);
    sendMessage(*this, header, MsgSonarStatus, kStatusBytes, reinterpret_cast<const uint8_t*>(&message));
}

void RemV4LumoraDevice::publishLinkImage(uint32_t length, const uint8_t* data)
{
    if (length < kSmallestImage)
        return;
    VQF::GLogTargetImage image;
    if (!remv4wire::readImage(data, length, sonarId(), m_codec, image))
        return;
    image.header.nodeId = 0;
    // Inside the process an image travels as the record itself.
    auto& header = reinterpret_cast<CommonInterfaceHeader&>(image.header);
    // The length is the size of the record object, whose pixels lie in separate storage. The
    // record dies when this function returns, so a receiver that keeps it must copy it as an
    // object, not byte by byte.
    sendMessage(*this, header, kSonarImageMessage, sizeof image, reinterpret_cast<const uint8_t*>(&image));
}

void RemV4LumoraDevice::onSonarData(uint32_t, uint32_t type, uint32_t, uint32_t length, const uint8_t* data)
{
    if (!data)
        return;
    // The exact length makes the fixed-size copy below stay within the data. The copy is needed
    // because publishing changes the header, while the received bytes are const.
    if (type == MsgSonarStatus && length == kStatusBytes) {
        VQF::LumoraSonarStatusMessage message;
        std::memcpy(static_cast<void*>(&message), data, kStatusBytes);
        adoptLinkStatus(message);
        // Statuses are published whatever the wanted availability; images only while it is not
        // zero.
        publishLinkStatus(message);
    } else if (type == kSonarImageMessage && wantedAvailability() != 0) {
        publishLinkImage(length, data);
    }
}

void installRemV4LumoraDevice(DeviceFactories& factories, LumoraLibrary& library, ImagePlaneCodec& codec)
{
    // The factory captures both by reference, so the library and the codec must outlive it and the
    // devices it makes.
    factories.remV4LumoraDevice = [&library, &codec](uint16_t id, uint32_t) -> DevicePtr {
        auto device = std::make_shared<RemV4LumoraDevice>(id, 0, library, codec);
        // Takes the shared pointer, so it can run only after construction and not from the
        // constructor.
        LumoraDevice::startOwnPath(device);
        return device;
    };
}

void installRemV4LumoraDevice(DeviceFactories& factories)
{
    installRemV4LumoraDevice(factories, sonarLibrary(), sonarLibraryCodec());
}

} // namespace console
