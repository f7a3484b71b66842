/*
 * Runs one imaging sonar: library records come in through onMessage, and the worker's process tick
 * sets the sonar up, paces its pings and carries out requests. Ping buffers circulate from the
 * free queue through the receiver to the full queue, where publishReadyImages converts them into
 * one reused image, sends it and hands the buffer back. A completed ping wakes the publisher and
 * the controller, and may lead straight to the next configuration. The configuration, the firmware
 * progress and the pacing each have their own mutex; where pacing and configuration are both
 * needed, pacing is locked first. Flags and timestamps shared between these paths are read and
 * written without those locks.
 */
#include "devices/lumora/LumoraDevice.h"

#include "devices/lumora/LumoraLibrary.h"
#include "devices/lumora/RecordBytes.h"
#include "devices/lumora/LumoraDeviceParts.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/MonotonicTime.h"
#include "console/StatusWords.h"
#include "logger/Log.h"
#include "LumoraComms/ModelGroups.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

namespace console {

namespace models = lmr::models;

using lumora::readU16;
using lumora::readU32;
using lumora::recordHolds;
using namespace lumoradevice;

namespace {

// Binds the library calls the aux ports need. The lambdas hold a reference, so the library must
// outlive the ports, and they narrow the sonar id to the 16 bits the library takes.
SonarSerialCalls auxPortCalls(LumoraLibrary& library)
{
    SonarSerialCalls calls;
    calls.initComPort = [&library](uint32_t id, int32_t number, uint32_t baud, uint32_t route, uint32_t forward,
                                   uint32_t link) {
        return library.initComPort(static_cast<uint16_t>(id), number, baud, route, forward, link);
    };
    calls.sendSerialConfig = [&library](uint32_t id, uint32_t port, uint32_t baud, uint32_t flags) {
        return library.sendSerialConfig(static_cast<uint16_t>(id), port, baud, flags);
    };
    return calls;
}

} // namespace

// The three timestamps start at the present, so neither the image timeout nor the stay-alive
// period counts as expired on the first tick. The node number is fetched through a callback each
// time it is needed, not fixed here.
LumoraDevice::LumoraDevice(uint16_t sonarId, uint8_t wantedAvailability, LumoraLibrary& library)
    : CommonDevice(sonarId, kDeviceType, wantedAvailability)
    , m_library(library)
    , m_rx(m_fullQueue, m_freeQueue, m_status, library)
    , m_converter(library)
    , m_auxPorts(sonarId, [this] { return ownNode(); }, auxPortCalls(library))
    , m_lastImageNs(nowNs())
    , m_lastConfigNs(nowNs())
    , m_lastStayAliveNs(nowNs())
{
    m_image.header.type = VQF::kTypeTargetImage;
    // The pool owns the buffers while the queues pass plain pointers around. Every buffer starts
    // out free, and one that is not pushed back would be lost to the receiver.
    for (std::size_t i = 0; i < kPingPoolSize; ++i) {
        m_pingPool.push_back(std::make_unique<PingBuffer>());
        m_freeQueue.push(m_pingPool.back().get());
    }
    m_rx.setCompletionCallback([this] { onPingCompleted(); });
    m_rx.setSonarId(sonarId);
}

// Publishing is stopped before the library drops the sonar. By now the weak pointer held by the
// publisher's callback no longer locks, so that callback does nothing.
LumoraDevice::~LumoraDevice()
{
    m_publisher.stop();
    m_library.deleteSonar(sonarId());
}

// Separate from the constructor because a weak pointer can be made only once a shared pointer owns
// the device. The callback holds the weak one, so the publisher does not keep the device alive.
void LumoraDevice::startOwnPath(const std::shared_ptr<LumoraDevice>& device)
{
    if (!device)
        return;
    char name[16];
    // Id 1234 gives "sonar 04d2", which fits the 16 bytes with its terminator.
    std::snprintf(name, sizeof name, "sonar %04x", static_cast<unsigned>(device->sonarId()));
    const std::weak_ptr<LumoraDevice> weak = device;
    device->m_publisher.start(name, [weak] {
        if (const std::shared_ptr<LumoraDevice> self = weak.lock())
            self->publishReadyImages();
    });
}

int64_t LumoraDevice::nowNs() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(monotonicNow().time_since_epoch()).count();
}

// Returns a copy, so callers see one consistent state without holding the lock. It must not be
// called with m_configMutex held, since that mutex is not recursive.
LumoraConfig LumoraDevice::config() const
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_config;
}

int32_t LumoraDevice::changeCount() const
{
    std::lock_guard<std::mutex> lock(m_configMutex);
    return m_config.changeCount;
}

FirmwareStatusMessage LumoraDevice::firmwareStatus() const
{
    std::lock_guard<std::mutex> lock(m_progressMutex);
    return m_progress;
}

// ---- library records --------------------------------------------------------

void LumoraDevice::onMessage(uint32_t, uint32_t type, int32_t length, const uint8_t* data)
{
    if (!data)
        return;
    const bool available = wantedAvailability() != 0;
    if (!available) {
        // An unwanted device still takes status, flag, programming and id records, as they are
        // needed to notice the sonar and to program it.
        const bool always = type == 3 || type == 17 || type == 34 || type == 36;
        const bool pingWhileListening = (type == 0 || type == 1 || type == 2 || type == 10) && m_listening.load();
        if (!always && !pingWhileListening) {
            // The pings missed meanwhile were not lost on the way.
            if (type == 0)
                m_rx.restartLossCount();
            return;
        }
    }
    switch (type) {
    case 0:
        // Set by a reboot in process, so the loss count starts afresh with the first ping head
        // that follows.
        if (m_lossRestartWanted.exchange(false))
            m_rx.restartLossCount();
        m_rx.onPingHead(data, length);
        break;
    case 1: m_rx.onPingLine(data, length, true); break;
    case 2: m_rx.onPingComplete(data, length, true); break;
    case 3: onSonarStatus(data, length); break;
    case 5:
        // The length test also keeps a negative length from turning into a huge unsigned one in
        // the cast.
        if (!m_ahrsEnabled.load() && length > 0)
            m_auxPorts.onSerialData(nullptr, static_cast<uint32_t>(length), data, m_status.sonarType());
        break;
    case 10:
        m_rx.onPingTail(data, length, true);
        publishLostPings(false);
        break;
    case 17: m_status.updateFlags(data, length); break;
    // Types 28 to 31 mirror 0, 1, 2 and 10 for the secondary ping; the false argument tells the
    // receiver which of the two a record belongs to.
    case 28: m_rx.onSecondaryPingHead(data, length); break;
    case 29: m_rx.onPingLine(data, length, false); break;
    case 30: m_rx.onPingComplete(data, length, false); break;
    case 31: m_rx.onPingTail(data, length, false); break;
    case 34: onProgrammingStatus(data, length); break;
    case 36:
        // The id is a 16-bit word at byte 10, so the record must hold 12 bytes. The device and its
        // aux ports take the new id together.
        if (recordHolds(length, 12)) {
            setDeviceId(readU16(data, 10));
            m_auxPorts.setSonarId(readU16(data, 10));
        }
        break;
    default:
        break;
    }
}

// Stores the record, adjusts the copy that is published, and derives from it whether the device
// listens to pings while it is not wanted.
void LumoraDevice::onSonarStatus(const uint8_t* record, int32_t length)
{
    if (!recordHolds(length, LumoraStatus::kStatusRecordBytes))
        return;
    VQF::LumoraSonarStatusMessage message;
    message.status = m_status.update(record, length);
    if (DeviceController::instance().state() == kRunStateCombinedSonarTest && m_status.sonarType() == models::Zephal) {
        const uint16_t typeWord = message.status.typeWord;
        // Only the model in the high byte is replaced; the low byte, whose bit 2 is tested below
        // for listening, stays as received.
        message.status = m_status.setTypeWord(static_cast<uint16_t>((models::ZephalR200 << 8) | (typeWord & 0xFF)));
    }
    message.header.deviceId = message.status.sonarId;
    message.header.nodeId = ownNode();
    uint8_t keepAlive = 0;
    {
        std::lock_guard<std::mutex> lock(m_configMutex);
        keepAlive = m_config.keepAlive;
    }
    const uint16_t flags = message.status.statusFlags;
    // Bit 15 always reflects the configured keepAlive here, whatever the sonar sent in it.
    message.status.statusFlags = static_cast<uint16_t>(keepAlive ? (flags | 0x8000) : (flags & 0x7FFF));
    markUpdated();
    m_listening = message.status.packetWords[8] != 0 && (message.status.typeWord & 0x04) != 0;
    sendStatus(message);
    // Sent with each status even when unchanged, so a late subscriber learns the count too.
    publishLostPings(true);
}

// Turns a programming record into progress text, percentage and state. The six words at bytes 8 to
// 28 need a record of 32 bytes.
void LumoraDevice::onProgrammingStatus(const uint8_t* record, int32_t length)
{
    if (!recordHolds(length, 32))
        return;
    const uint32_t code = readU32(record, 8);
    const uint32_t retry = readU32(record, 12);
    const uint32_t packet = readU32(record, 16);
    const uint32_t block = readU32(record, 20);
    const uint32_t blockCount = readU32(record, 24);
    const uint32_t detail = readU32(record, 28);
    char progress[128];
    std::snprintf(progress, sizeof progress, "Block %d of %d, Packet %d, Retry %d\n", static_cast<int>(block),
                  static_cast<int>(blockCount), static_cast<int>(packet), static_cast<int>(retry));
    const std::string t = progress;
    {
        std::lock_guard<std::mutex> lock(m_progressMutex);
        // With 200 packets in total, packet 50 gives 25 percent. A total of 0, before code 32 has
        // supplied one, gives 0 instead of a division by zero.
        m_progress.progressPercent = (packet == 0 || m_totalPackets == 0)
                                         ? 0
                                         : static_cast<int32_t>(static_cast<double>(packet) / m_totalPackets * 100.0);
        // Codes outside 20 to 35 still update the percentage but leave text and state alone, and
        // nothing is published.
        if (code < 20 || code > 35)
            return;
        char number[64];
        std::string text;
        // Codes that assign no state below keep the previous one, so a timeout or a failed compare
        // changes only the text.
        int32_t state = m_progress.state;
        switch (code) {
        case 20: text = "Programming Started"; state = Started; break;
        case 21: text = t + "Programming Succeeded"; state = Succeeded; break;
        case 22: text = t + "Programming Failed"; break;
        case 23: text = "Programming Complete"; state = Complete; break;
        case 24:
            std::snprintf(number, sizeof number, "Data Not Aligned - 0x%08X", detail);
            text = t + number;
            break;
        case 25:
            std::snprintf(number, sizeof number, "Compare Failed - %d diff", static_cast<int>(detail));
            text = t + number;
            break;
        case 26: text = t + "Programming Timeout"; break;
        case 27: text = "Programming Aborted by User"; state = Failed; break;
        case 28:
            std::snprintf(number, sizeof number, "Address Low Error - 0x%08X", detail);
            text = t + number;
            break;
        case 29: text = "Programming Failed - File Not Found"; state = Failed; break;
        case 30: text = "Programming Failed - System Addressing Problem"; state = Failed; break;
        case 31: text = "Programming Failed"; state = Failed; break;
        case 32:
            text = "Lumora FPGA Programming Status";
            // This record's block count becomes the divisor for the percentages that follow.
            m_totalPackets = blockCount;
            break;
        case 33:
            std::snprintf(number, sizeof number, "Unknown programming status received %d", static_cast<int>(code));
            text = number;
            break;
        case 34: text = t + "Negotiating VDSL Link"; break;
        // Only code 35 gets here, as the range check has removed the others.
        default: text = t + "EEPROM Key Error"; break;
        }
        putText(m_progress.text, text);
        m_progress.state = state;
    }
    // Called after the lock is released, because firmwareStatus takes the same mutex.
    publishFirmwareStatus();
}

void LumoraDevice::publishFirmwareStatus()
{
    FirmwareStatusMessage message = firmwareStatus();
    message.header.nodeId = ownNode();
    sendMessage(*this, message.header, kFirmwareStatusMessage, sizeof message,
                reinterpret_cast<const uint8_t*>(&message));
}

void LumoraDevice::publishLostPings(bool always)
{
    const uint32_t lost = m_rx.lostPings();
    // The exchange stands first so that the stored count is updated even when always is set.
    if (m_lostPingsPublished.exchange(lost) == lost && !always)
        return;
    LostPingsMessage message;
    message.header.deviceId = sonarId();
    message.header.nodeId = ownNode();
    message.lostPings = lost;
    sendMessage(*this, message.header, kLostPingsMessage, sizeof message, reinterpret_cast<const uint8_t*>(&message));
}

void LumoraDevice::sendImage(VQF::GLogTargetImage& image)
{
    // The image starts with the same 21 header bytes as every message.
    auto& header = reinterpret_cast<CommonInterfaceHeader&>(image.header);
    sendMessage(*this, header, kSonarImageMessage, sizeof image, reinterpret_cast<const uint8_t*>(&image));
}

void LumoraDevice::sendStatus(VQF::LumoraSonarStatusMessage& message)
{
    auto& header = reinterpret_cast<CommonInterfaceHeader&>(message.header);
    sendMessage(*this, header, MsgSonarStatus, message.size(), reinterpret_cast<const uint8_t*>(&message));
}

// ---- worker tick --------------------------------------------------------------

void LumoraDevice::process()
{
    if (!m_initialised.load())
        firstContact();
    const LumoraConfig c = config();
    const bool available = wantedAvailability() != 0;
    if (isAlive()) {
        if (available) {
            // The result of sendNextPing is the force argument that pacePing expects for the
            // current ping mode.
            pacePing(sendNextPing());
        } else if (m_listening.load()) {
            // While only listening, no configuration is sent, so the gain and the beams of the
            // images are refreshed here. sendNextPing is called for its publishing alone and its
            // result is dropped.
            m_imageGain = c.gain;
            m_syncBeamsWanted = true;
            sendNextPing();
        }
    }
    const int64_t now = nowNs();
    if ((isAlive() && available) || c.keepAlive) {
        if (now - m_lastStayAliveNs.load() > static_cast<int64_t>(c.stayAlivePeriodMs) * kNsPerMs) {
            m_lastStayAliveNs = now;
            m_library.sendStayAlive(sonarId());
        }
    }
    // 0 means that no reboot is due.
    const int64_t rebootAt = m_rebootAtNs.load();
    if (rebootAt != 0 && now >= rebootAt) {
        m_rebootAtNs = 0;
        m_library.rebootSonar(sonarId());
        m_lossRestartWanted = true;
        m_status.clearAddress();
        // Makes a later tick run firstContact again, since the rebooted sonar has to be set up
        // anew.
        m_initialised = false;
    }
    carryOutPendingAction();
}

// Introduces the sonar to the library once its status is good enough. Until then it returns
// without setting m_initialised, so each tick tries again.
void LumoraDevice::firstContact()
{
    const VQF::LumoraStatusRecord record = m_status.record();
    const uint32_t address = record.packetWords[7];
    const uint32_t mask = record.packetWords[9];
    const uint8_t type = static_cast<uint8_t>(record.typeWord >> 8);
    // A sonar on a serial line has no address to report: its status names
    // its model, which is what the library needs to image its pings with
    // that head's beams, aperture and sample rate. The same models on a
    // network report their address and are set up with it.
    const bool hasAddress = address != 0 && mask != 0;
    // Without both address and mask, only a serial-link model goes on.
    if (!hasAddress && !lmr::isSerialLinkModel(type))
        return;
    const uint16_t id = sonarId();
    m_library.setHeadType(id, type);
    m_library.setBeams(id, m_rx.beamCount());
    if (hasAddress)
        useOwnAddress(id, address, mask);
    m_library.setPingMode(id, 0);
    m_library.setVdslSetting(id, 0);
    m_library.setVelocimeterMode(id, 0, 0);
    m_library.sendStayAlive(id);
    m_library.setSonarState(id, 0);
    // Reported only now to those who wait to send the sonar pings: until the
    // library has the sonar its pings do not reach this device, and until it
    // has the beams a ping is imaged with the head's default count.
    m_initialised = true;
    SYS_LOG(info) << "Reconfiguring ... " << id;
}

void LumoraDevice::useOwnAddress(uint16_t id, uint32_t address, uint32_t mask)
{
    uint8_t octets[8];
    // One non-zero octet among the first four selects the alternative; its remaining four bytes
    // are the mask.
    const bool useAlt = m_altAddress[0] || m_altAddress[1] || m_altAddress[2] || m_altAddress[3];
    if (useAlt) {
        std::memcpy(octets, m_altAddress.data(), 8);
    } else {
        // First octet first, as the library takes an address.
        for (int i = 0; i < 4; ++i) {
            // The shifts are 24, 16, 8 and 0, so a word of 0x0A0B0C0D gives 0x0A first and 0x0D
            // last.
            octets[i] = static_cast<uint8_t>(address >> (24 - 8 * i));
            octets[4 + i] = static_cast<uint8_t>(mask >> (24 - 8 * i));
        }
    }
    // The address must be known to the library before it is told to transmit there.
    m_library.useAltSonarIpAddress(id, octets, octets + 4);
    m_library.txToAltIpAddress(id, 1);
}

// Handles the one pending request. Most are cleared in the same tick; ProgramFirmware can stay
// pending over several.
void LumoraDevice::carryOutPendingAction()
{
    const uint16_t id = sonarId();
    switch (m_pendingAction.load()) {
    case GoOffline: {
        m_auxPorts.closePorts();
        const LumoraConfig c = config();
        // Modes 1 and 2 let the sonar pace itself, so it is put back to free running without zoom
        // before the device goes offline.
        if (c.pingMode == 1 || c.pingMode == 2) {
            {
                std::lock_guard<std::mutex> lock(m_configMutex);
                m_config.pingMode = 0;
                m_config.zoom.zoomOn = 0;
            }
            m_lastConfigNs = nowNs();
            // The configuration lock is already released here, since applyPingConfig takes it
            // again.
            std::lock_guard<std::mutex> pace(m_paceMutex);
            applyPingConfig();
        }
        // Comes after the last configuration, which passes the wanted availability on in its
        // context.
        setWantedAvailability(0);
        m_library.setSonarState(id, 0);
        m_pendingAction = NoAction;
        break;
    }
    case ProgramFirmware: {
        {
            std::lock_guard<std::mutex> lock(m_progressMutex);
            m_progress.progressPercent = 0;
            m_progress.state = Started;
        }
        setWantedAvailability(0);
        // While the versions are unknown, a configuration is sent and the request stays pending,
        // so the next tick checks again.
        if (m_status.hasFirmwareVersions()) {
            std::string file;
            uint8_t option = 0;
            {
                std::lock_guard<std::mutex> lock(m_progressMutex);
                file = m_firmwareFile;
                option = m_firmwareOption;
            }
            m_library.setSonarState(id, 1);
            m_library.setSoftwareMode("Prod");
            m_library.programFirmware(id, file.c_str(), "MAIN", option);
            m_pendingAction = NoAction;
        } else {
            std::lock_guard<std::mutex> pace(m_paceMutex);
            applyPingConfig();
        }
        break;
    }
    case AbortProgramming:
        m_library.abortFirmwareProgramming(id);
        m_library.setSoftwareMode("QuillC");
        m_pendingAction = NoAction;
        break;
    case ConfigureMainPort: {
        const LumoraMainPortConfig port = config().mainPort;
        // The local copy keeps the name's storage valid for the length of the call.
        m_library.configureMainPort(id, port.port, 0, port.baud, port.name[0] ? port.name : nullptr);
        m_pendingAction = NoAction;
        break;
    }
    case PublishProgress:
        m_pendingAction = NoAction;
        publishFirmwareStatus();
        break;
    default:
        break;
    }
}

// ---- pacing -------------------------------------------------------------------

bool LumoraDevice::sendNextPing()
{
    const uint32_t pingMode = config().pingMode;
    publishOrPoke();
    const bool timedOut = imageTimedOut();
    return pingMode == 0 ? timedOut : !timedOut;
}

bool LumoraDevice::imageTimedOut()
{
    // The division drops fractions, so 1.9 seconds is no timeout and 2.0 seconds is. A
    // synchronised device never times out here.
    if (m_synchronised.load() != 0 || (nowNs() - m_lastImageNs.load()) / 1000000000 <= 1)
        return false;
    // Restarting the clock spaces repeated timeouts by another two seconds.
    m_lastImageNs = nowNs();
    return true;
}

// With a running publisher the images must be left to it, as the full queue allows a single
// consumer.
void LumoraDevice::publishOrPoke()
{
    if (m_publisher.started())
        m_publisher.poke();
    else
        publishReadyImages();
}

// Empties the full queue, converting and sending one image per ping in the shared m_image.
void LumoraDevice::publishReadyImages()
{
    if (m_syncBeamsWanted.exchange(false)) {
        m_image.mainImage.pingWord4 = static_cast<uint16_t>(m_imageGain.load());
        m_rx.syncBeams(m_image.mainImage);
    }
    // In the order the pings completed: this is the queue's one consumer.
    PingBuffer* ping = nullptr;
    while (m_fullQueue.tryPop(ping)) {
        m_lastImageNs = nowNs();
        m_converter.fromPing(m_image, ping);
        m_image.mainImage.pingWord4 = static_cast<uint16_t>(m_imageGain.load());
        m_image.mainImage.pingSwitch = m_imageChirpActive.load();
        // The image holds its own data after the conversion, so the buffer returns to the receiver
        // before the sending, which may take time.
        m_freeQueue.push(ping);
        {
            std::lock_guard<std::mutex> lock(m_configMutex);
            // An image whose zoom state differs from the wanted one shows that the setting did not
            // take hold; force has it sent again with the next configuration.
            if (m_image.zoomImage.zoomEnabled != (m_config.zoom.zoomOn != 0))
                m_config.zoom.force = 1;
        }
        sendImage(m_image);
    }
}

// Decides whether a configuration goes out now. The worker tick, ping completion and
// setRequestFlag all come through here, so the mutex keeps two of them from sending for the same
// interval.
void LumoraDevice::pacePing(bool force)
{
    std::lock_guard<std::mutex> lock(m_paceMutex);
    const LumoraConfig c = config();
    const bool synchronised = m_synchronised.load() != 0;
    if (c.pingMode == 0) {
        const int64_t elapsedMs = (nowNs() - m_lastConfigNs.load()) / kNsPerMs;
        bool apply = false;
        if (c.maxFrameRate == 0)
            apply = force || (elapsedMs > 1000 && !synchronised);
        else
            apply = (m_flagA.load() || elapsedMs > 1000) && elapsedMs >= static_cast<int64_t>(925 / c.maxFrameRate);
        if (apply) {
            m_flagA = false;
            applyPingConfig();
            m_lastConfigNs = nowNs();
        }
    } else if (c.pingMode == 1 || c.pingMode == 2) {
        // A timeout arrives as force false and resends; a completed ping arrives as true and sends
        // only changes not yet applied.
        if (!synchronised && (!force || c.changeCount != 0))
            applyPingConfig();
    }
}

// Called by the receiver for each completed ping. It wakes the publishing side first, then either
// paces the device itself or reports to the controller that synchronises it.
void LumoraDevice::onPingCompleted()
{
    // The strand publishes the ping now; without one, the worker at its
    // next tick, which need not wait out its pause. The worker's tick paces.
    if (m_publisher.started())
        m_publisher.poke();
    wakeController();
    if (!isAlive() || wantedAvailability() == 0)
        return;
    if (m_synchronised.load() == 0) {
        pacePing(true);
        // Set after pacePing, which clears the flag when it sends. It thus stays up for the worker
        // tick at which a capped interval has run out.
        m_flagA = true;
        return;
    }
    m_flagA = true;
    const LumoraConfig c = config();
    uint32_t expectedMs = 0;
    // Two-way travel at 1.5 m per millisecond: a range of 20 m gives 26 ms after truncation.
    if (m_status.sonarType() == models::R165 && !(c.r165.simultaneous == 1 && c.pingMode == 2))
        expectedMs = static_cast<uint32_t>(c.range * 2.0 / 1.5);
    DeviceController::instance().onSyncPingDone(*this, expectedMs);
}

// Sends the current configuration and records what was sent. Callers hold m_paceMutex, which also
// guards m_flags, and must not hold m_configMutex.
void LumoraDevice::applyPingConfig()
{
    PingConfigContext context;
    context.sonarId = sonarId();
    context.sonarType = m_status.sonarType();
    context.newerGeneration = m_status.isNewerGeneration();
    context.highRangeResolution = m_rx.supportsHighRangeResolution();
    context.beamCount = m_rx.beamCount();
    context.measuredSpeedOfSound = m_rx.measuredSpeedOfSound();
    context.standby = m_auxPorts.isStandby();
    context.afePowerDownsDisabled = m_afePowerDownsDisabled.load();
    context.wantedAvailable = wantedAvailability() != 0;
    {
        std::lock_guard<std::mutex> lock(m_configMutex);
        context.auxPortEnabled = m_auxConfigs[0].enabled || m_auxConfigs[1].enabled;
    }
    context.txSourceLevel = m_txSourceLevel;

    // The exchange comes first in the expression so that a new request is always consumed, while
    // one still pending from an earlier attempt is kept.
    m_flags.sectorPending = m_sectorRequested.exchange(false) || m_flags.sectorPending;
    m_flags.spacingPending = m_spacingRequested.exchange(false) || m_flags.spacingPending;
    LumoraConfig c = config();
    const PingConfigOutcome outcome = sendPingConfiguration(m_library, c, context, m_flags);
    // If nothing was sent, changeCount and zoom.force stay as they are, so a later call still sees
    // the work to do.
    if (outcome != PingConfigOutcome::Sent)
        return;
    m_imageGain = c.gain;
    {
        std::lock_guard<std::mutex> lock(m_configMutex);
        // Only these fields are written back, not the whole copy, so that other settings changed
        // during the sending are not overwritten.
        m_config.quality = c.quality;
        m_config.improvedRangeResolution = c.improvedRangeResolution;
        m_config.zoom.force = 0;
        if (m_config.changeCount > 0)
            m_config.changeCount = 0;
    }
    m_imageChirpActive = m_library.getActiveChirpMode(context.sonarId) != 0;
    m_rx.resetPings(c.zoom.zoomOn != 0);
}

// ---- synchronised pinging -------------------------------------------------------

void LumoraDevice::setRequestFlag()
{
    m_flagB = true;
    if (!isAlive() || wantedAvailability() == 0)
        return;
    const LumoraConfig c = config();
    if ((c.pingMode == 0 && c.maxFrameRate != 0) || m_synchronised.load() != 0)
        pacePing(true);
}

// Resets the request flags for an uncapped device; a capped one keeps them for pacePing.
void LumoraDevice::clearRequestFlags()
{
    const LumoraConfig c = config();
    if (c.maxFrameRate == 0) {
        m_flagB = false;
        bool skipped = false;
        const uint32_t sector = sectorIndex();
        if (m_status.sonarType() == models::R165 && sector != 0)
            skipped = ((c.r165.sectorBitmask >> (sector - 1)) & 1) == 0;
        m_flagA = skipped;
    }
    // A device that cannot be synchronised gets its outstanding changes here; the image clock
    // restarts so that the send is not followed at once by a timeout.
    if (!canSynchronise() && c.changeCount > 0) {
        std::lock_guard<std::mutex> pace(m_paceMutex);
        applyPingConfig();
        m_lastImageNs = nowNs();
    }
}

bool LumoraDevice::isFreeRunning() const { return config().pingMode == 0; }

// An R165 reporting sector 1 must be free running, and in other sectors its retryInhibit decides.
// Other models must be free running without a frame cap.
bool LumoraDevice::canSynchronise() const
{
    const LumoraConfig c = config();
    if (m_status.sonarType() == models::R165) {
        if (((m_status.statusWord() >> 1) & 3) == 1)
            return c.pingMode == 0;
        return c.r165.retryInhibit == 0;
    }
    return c.pingMode == 0 && c.maxFrameRate == 0;
}

uint32_t LumoraDevice::sectorIndex() const
{
    if (m_status.sonarType() == models::R165)
        return (m_status.statusWord() >> 1) & 3;
    return 0;
}

uint32_t LumoraDevice::aliveTimeout() const
{
    // Bit 0 of the last status flags selects this timeout in place of the common one.
    if (m_status.record().statusFlags & 1)
        return 10;
    return CommonDevice::aliveTimeout();
}

// ---- installation ---------------------------------------------------------------

void installLumoraDevices(LumoraLibrary* library)
{
    // A null argument selects the shared library. The factory and its devices keep a reference, so
    // a library passed in must outlive them.
    LumoraLibrary& lib = library ? *library : sonarLibrary();
    DeviceController& controller = DeviceController::instance();
    DeviceFactories factories = controller.factories();
    factories.remV4LumoraDevice = [&lib](uint16_t id, uint32_t) -> DevicePtr {
        // Starts with a wanted availability of 0, so onMessage filters its records until the
        // device is asked for.
        auto device = std::make_shared<LumoraDevice>(id, 0, lib);
        LumoraDevice::startOwnPath(device);
        return device;
    };
    controller.setFactories(std::move(factories));
}

} // namespace console
