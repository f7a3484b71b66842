/*
 * Runs one configurable link, serial or network, between its owner and a channel. apply() compares
 * a new configuration with the stored one and then leaves, retunes, reopens or replaces the
 * channel. The owner's messages go out through onMessage(), and what the channel receives goes to
 * the owner through onReceiveData(). m_mutex guards the configuration, the channel and the open
 * flag, while the owner pointer is atomic and becomes null in detach(). The first configuration is
 * applied in the constructor, before the slot can enter the node table, so placing it takes a
 * later one.
 */
#include "console/devices/remote/RemV4Slot.h"

#include "comm/NetworkComm.h"

#include "console/DeviceController.h"
#include "console/StatusWords.h"

#include "comm/CommFactory.h"
#include "packet_codec/QMessageParam.h"

#include "logger/Log.h"

#include <optional>

namespace console {

namespace {

constexpr uint32_t kRawSerialMode = 3;
constexpr uint32_t kImageType = 32;
constexpr uint32_t kTextType = 37;
constexpr uint32_t kNodeSetting = 40;

bool sameNetwork(const RemV4SlotConfig& a, const RemV4SlotConfig& b)
{
    return a.udpAddress == b.udpAddress && a.mask == b.mask && a.secondUdpPort == b.secondUdpPort &&
           a.udpDestinationPort == b.udpDestinationPort && a.imageCompression == b.imageCompression;
}

// The network fields count only when the new configuration is a network one; otherwise the enabled
// byte, mode, flag, baud rate and name decide alone.
bool unchanged(const RemV4SlotConfig& before, const RemV4SlotConfig& now)
{
    return before.enabled == now.enabled && before.commsMode == now.commsMode && before.flag == now.flag &&
           before.baudRate == now.baudRate && before.name() == now.name() &&
           (!now.isNetwork() || sameNetwork(before, now));
}

// An unlisted name gives no value instead of a number, and each caller has its own answer:
// makeChannel() falls back to udpAddress, openChannel() opens nothing.
std::optional<int32_t> listedPort(const std::string& name)
{
    for (const rdx::CommPortEntry& entry : DeviceController::instance().portList())
        if (entry.name == name)
            return entry.portNumber;
    return std::nullopt;
}

} // namespace

RemV4Slot::RemV4Slot(uint32_t index, IDevice* owner, const RemV4SlotConfig& config,
                     RuzI4Viz::HalfDuplexProtocol::Clock clock, Senders senders)
    : CommonDevice(index, kDeviceType, 0)
    , m_clock(std::move(clock))
    , m_senders(senders)
    , m_owner(owner)
{
    apply(config);
}

RemV4Slot::~RemV4Slot() { detach(); }

void RemV4Slot::detach()
{
    std::shared_ptr<RuzI4Viz::IComm> channel;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Moved out under the lock and closed after it, so close() does not run with m_mutex held.
        // A second call, such as the destructor's after an explicit detach, finds no channel and
        // does no harm.
        channel = std::move(m_channel);
        m_open = false;
    }
    if (channel)
        channel->close();
    // Cleared last: data that arrive while the channel is closing still reach the owner, and later
    // ones are dropped in onReceiveData().
    m_owner = nullptr;
}

std::shared_ptr<RuzI4Viz::IComm> RemV4Slot::makeChannel(const RemV4SlotConfig& config) const
{
    RuzI4Viz::CommAddress address;
    address.peerAddress = config.udpAddress;
    address.secondAddress = config.mask;
    address.master = config.flag != 0;
    address.clock = m_clock;
    if (!config.isNetwork()) {
        const auto number = listedPort(config.name());
        address.portNumber = number ? static_cast<uint32_t>(*number) : config.udpAddress;
    }
    // The channel is given a plain pointer to this slot, which does not keep the slot alive; the
    // destructor therefore closes the channel through detach().
    return RuzI4Viz::makeComm(static_cast<RuzI4Viz::CommMode>(config.commsMode),
                              const_cast<RemV4Slot*>(this), address);
}

void RemV4Slot::apply(RemV4SlotConfig config)
{
    // Closing a replaced channel and placing the device are only noted under the lock and carried
    // out after its release.
    std::shared_ptr<RuzI4Viz::IComm> toClose;
    bool place = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const RemV4SlotConfig before = m_config;
        if (m_channel && unchanged(before, config)) {
            // Nothing to reopen; placed now when the first configuration came during construction.
            place = config.enabled && nodeTableIndex() == kNoNode;
        } else {
            // Mode and flag reach a channel only when it is made, so a change of either needs a
            // new one; other changes go to the existing channel through openChannel().
            if (!m_channel || before.commsMode != config.commsMode || before.flag != config.flag) {
                toClose = std::move(m_channel);
                m_channel = makeChannel(config);
                m_open = false;
            }
            if (config.enabled && m_channel) {
                openChannel(before, config);
                place = true;
            } else if (!config.enabled) {
                if (m_channel)
                    m_channel->close();
                m_open = false;
                // A disabled slot forgets its endpoint. The altered copy is what gets stored, so
                // property 3 reads back zero ports or an empty name.
                if (config.isNetwork()) {
                    config.secondUdpPort = 0;
                    config.udpDestinationPort = 0;
                } else {
                    config.setName("");
                }
            }
            m_config = config;
        }
    }
    if (toClose)
        toClose->close();
    if (place)
        placeInNodeTable();
}

void RemV4Slot::openChannel(const RemV4SlotConfig& before, const RemV4SlotConfig& config)
{
    if (config.isNetwork()) {
        // A network channel is reopened on each pass. The sender rule is set between close and
        // open, so that it is in force before the first datagram can come in.
        m_channel->close();
        // Images and status are taken only from the configured peer's network,
        // or from the networks this computer is on.
        if (auto* network = dynamic_cast<RuzI4Viz::NetworkComm*>(m_channel.get())) {
            if (m_senders == Senders::AdapterNetworks)
                network->restrictSendersToAdapterNetworks();
            else
                network->restrictSenders(config.udpAddress, config.mask);
        }
        // The address travels as the decimal text of its 32-bit value: 0x0A000001 becomes
        // "167772161".
        m_open = m_channel->open(std::to_string(config.udpAddress), config.secondUdpPort) == 0;
        m_opens += m_open ? 1 : 0;
        return;
    }
    // The stored name is the one the user chose; "Hub" and "VCX" names are
    // opened as the COM port the serial-port list gives for them.
    const std::string chosen = config.name();
    std::string name = chosen;
    // Compares the names as configured, before a "Hub" or "VCX" name listed with port 7 turns into
    // "COM7"; comparing the translated name would see a change each time.
    const bool renamed = chosen != before.name();
    if (name.find("Hub") != std::string::npos || name.find("VCX") != std::string::npos) {
        const auto number = listedPort(name);
        // Under an unchanged name a line that is already open is kept, even though the list no
        // longer has it.
        if (!number) {
            // The line of the name given before is not this slot's any more.
            if (renamed && m_open) {
                m_channel->close();
                m_open = false;
            }
            return;   // stays closed
        }
        name = "COM" + std::to_string(*number);
    }
    const bool openable = !name.empty() && name != "<None>";
    if (!m_open || renamed) {
        // A new name, "<None>" included, lets the old line go.
        if (m_open) {
            m_channel->close();
            m_open = false;
        }
        if (openable) {
            m_open = m_channel->open(name, config.baudRate) == 0;
            m_opens += m_open ? 1 : 0;
        }
    } else if (config.baudRate != before.baudRate) {
        // Reached only with the line open and the name unchanged, so a new baud rate is set
        // without a reopen.
        m_channel->setup(config.baudRate);
    }
    // Checked on each serial pass that gets here, so a line that was already open has its hardware
    // lines set again; in other states they are left alone.
    const uint32_t state = DeviceController::instance().state();
    if (m_open && state >= 6 && state <= 8)
        m_channel->setHardwareLines(1, 0);
}

uint16_t RemV4Slot::nodeTableIndex() const { return DeviceController::instance().nodeTable().indexOf(this); }

void RemV4Slot::placeInNodeTable()
{
    DevicePtr self = weak_from_this().lock();
    if (!self)
        return;   // not shared yet (during construction): placed by the next configuration
    NodeTable& nodes = DeviceController::instance().nodeTable();
    uint16_t node = nodes.indexOf(this);
    if (node == kNoNode && addToNodeTable(self))
        node = nodes.indexOf(this);
    // A node above 139 has no id in the scheme below, so the status is left untouched.
    if (node == kNoNode || node > 139)
        return;
    std::lock_guard<std::recursive_mutex> lock(statusMutex());
    statusMessage().header.deviceClass = 4;
    statusMessage().header.nodeId = node;
    statusMessage().deviceType = kDeviceType;
    statusMessage().state = 0;
    statusMessage().availability = 1;
    // Ids count up as nodes count down: node 139 gives 0 and node 136 gives 3. The limit above
    // keeps this unsigned subtraction from wrapping.
    const uint32_t id = 139u - node;
    statusMessage().header.deviceId = static_cast<uint16_t>(id);
    setDeviceId(id);
}

uint32_t RemV4Slot::setProperty(uint32_t id, uint32_t size, const void* data)
{
    if (!data)
        return status::UnusableData;
    if (id == 3) {
        // A record of the wrong size is ignored and still answered with Ok.
        if (size == sizeof(RemV4SlotConfig))
            apply(*static_cast<const RemV4SlotConfig*>(data));
        return status::Ok;
    }
    if (id == 5) {
        if (size == 1) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Changes the stored byte alone: the channel is neither opened nor closed. At 0,
            // onMessage() stops sending, while received data still go to the owner.
            m_config.enabled = *static_cast<const uint8_t*>(data);
        }
        return status::Ok;
    }
    return status::UnknownProperty;
}

uint32_t RemV4Slot::getProperty(uint32_t id, uint32_t size, void* output)
{
    if (!output)
        return status::UnusableData;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (id == 3) {
        if (size == sizeof(RemV4SlotConfig))
            std::memcpy(output, &m_config, sizeof(m_config));
        return status::Ok;
    }
    if (id == 5) {
        if (size == 1)
            *static_cast<uint8_t*>(output) = m_config.enabled ? 1 : 0;
        return status::Ok;
    }
    return status::UnknownProperty;
}

void RemV4Slot::onMessage(uint32_t senderNode, uint32_t type, int32_t length, const uint8_t* data)
{
    if (length < 0 || (length > 0 && !data))
        return;
    RemV4SlotConfig config;
    std::shared_ptr<RuzI4Viz::IComm> channel;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        config = m_config;
        // The copied pointer keeps the channel object alive through send(), even if apply()
        // replaces it on another thread, and lets send() run without the lock.
        channel = m_channel;
    }
    IDevice* const owner = m_owner.load();
    if (!config.enabled || !channel || !owner)
        return;
    // In mode 3 only types 32 and 37 pass.
    if (config.commsMode == kRawSerialMode && type != kImageType && type != kTextType)
        return;
    // An image is held back when outputFormat is not 0, unless the setting is 40.
    if (config.setting != kNodeSetting && type == kImageType && config.outputFormat != 0)
        return;
    // Looked up afresh for each message: only what comes from the node the owner holds now is
    // sent, and messages of other devices end here.
    if (deviceAtNode(static_cast<uint16_t>(senderNode)).get() != owner)
        return;
    RuzI4Viz::QMessageParam message;
    message.port = config.secondUdpPort;
    // Setting 40 addresses node 1; any other setting uses the low 8 bits of outputMode.
    message.node = static_cast<uint8_t>(config.setting == kNodeSetting ? 1 : config.outputMode);
    message.packetType = static_cast<uint16_t>(config.setting);
    message.messageKind = type;
    message.useCrc = type != kImageType && type != kTextType;
    message.length = static_cast<uint32_t>(length);
    // The message only points at the caller's bytes, so they must stay valid during send().
    message.data = data;
    channel->send(message);
}

void RemV4Slot::onReceiveData(uint32_t messageKind, uint32_t word, const uint8_t* data, uint32_t length)
{
    // The first argument is 0, not this slot's node, so the owner cannot tell from it which slot
    // the data came through.
    if (IDevice* const owner = m_owner.load())
        owner->onSonarData(0, messageKind, word, length, data);
}

RemV4SlotConfig RemV4Slot::config() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config;
}

bool RemV4Slot::channelOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

} // namespace console
