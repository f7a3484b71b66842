/*
 * Runs a serial sonar line whose duplex mode and rate can change while it is in use. Received
 * frames reach decode on the worker thread, which feeds the negotiator, passes messages up and
 * notes the line changes that the sonar's replies call for. The m_config members hold the line
 * that is wanted, m_fullDuplex and m_baudRate the one in use, and applyLineSettings brings the two
 * together on the worker. As long as m_lineChange is not zero, half-duplex messages are held back.
 * Requested port configurations wait in a queue until a status has confirmed the current line.
 */
#include "serial/ZephalLumora.h"

#include "serial/Crc16.h"
#include "serial/SerialFrame.h"

#include <algorithm>

namespace rdx {

namespace {

constexpr size_t LineBaudOffset = 106;                 // u32 of the status: the rate the sonar runs at
constexpr uint32_t StatusWithBaudLength = LineBaudOffset + 4;
constexpr uint32_t ReplyRateEnd = 14;                  // a reply carries index and rate up to here
constexpr uint16_t HalfDuplexBit = NegotiateZephalComm::HalfDuplexBit;
constexpr uint16_t LinkBitsFull = 2;
constexpr uint16_t LinkBitsHalf = 3;

// These are the types sendFramedLocked still lets out while a negotiation runs.
bool negotiationType(uint8_t type)
{
    return type == serialkind::StayAliveType || type == serialkind::SerialConfigType || type == NegotiateComm::TestType ||
           type == serialkind::KeepAliveType;
}

// Narrower than namesAdapter: an adapter that passes there but not here is switched by RTS through
// the open port, while one that passes here is switched through the adapter library with the port
// closed.
bool namesR140Adapter(const std::string& d)
{
    return d.find("R140") != std::string::npos && d.find("JIG") == std::string::npos;
}

} // namespace

// A quiet spell of two whole seconds or more starts the parser afresh.
ZephalLumora::ZephalLumora(MessageCallback callback, std::shared_ptr<IUsbAdapterLibrary> adapters, Clock clock)
    : ThreadedSerialSonar(Model, QuietLine{2, false}, std::move(callback), std::move(adapters), std::move(clock))
{
    m_lastPoll = now();
    m_fullDuplex = false;
    m_negotiator = std::make_unique<NegotiateZephalComm>(*this, false, m_clock);
}

ZephalLumora::~ZephalLumora() { stopWorker(); }

bool ZephalLumora::negotiating() const { return m_negotiate && !m_negotiator->finished(); }

std::vector<ComPortConfig> ZephalLumora::queuedPortConfigs() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_configsMutex);
    return {m_portConfigs.begin(), m_portConfigs.end()};
}

std::vector<uint8_t> ZephalLumora::lineConfig() const
{
    // Describes the wanted line, from the m_config members; lineState below describes the line in
    // use.
    return serialkind::serialConfiguration(!m_configHalfDuplex, m_configBaud, m_configDeviceId);
}

std::vector<uint8_t> ZephalLumora::lineState() const
{
    std::vector<uint8_t> m(NegotiateComm::TestMessageLength, 0);
    const uint8_t header[8] = {NegotiateComm::TestType, 0x01, 0, 0, 0, 0, 0, 0x01};
    std::copy(header, header + 8, m.begin());
    serialkind::writeU16(m.data() + 8, m_fullDuplex ? 0 : HalfDuplexBit);
    serialkind::writeU32(m.data() + 10, m_baudRate);
    // The pattern runs from A to Z and starts over: index 25 gives 'Z' and index 26 'A' again.
    for (uint32_t i = 0; i < NegotiateComm::PatternLength; ++i)
        m[NegotiateComm::PatternOffset + i] = static_cast<uint8_t>('A' + i % 26);
    return m;
}

// ---- receiving ----

void ZephalLumora::checkTimeouts()
{
    // The negotiator may only be used on the worker thread, and the negotiation may have ended by
    // the time the job runs, so the check is made inside the job.
    post([this] {
        if (negotiating())
            m_negotiator->onMessage(nullptr, 0);
    });
}

int32_t ZephalLumora::decode(const uint8_t* payload, uint32_t length, uint16_t crc, bool)
{
    if (!payload || length == 0)
        return 0;
    // The negotiator's answer holds back only messages other than a status; a status goes up
    // during a negotiation too.
    const bool pass = !negotiating() || m_negotiator->onMessage(payload, length);
    m_lastFrame = now();
    const uint8_t type = payload[0];
    if (frameAccepted(payload, length, crc)) {
        if (type == '@') {
            onStatus(payload, length);
        } else {
            if (type == NegotiateComm::ReplyType)
                onNegotiationReply(payload, length);
            if (pass)
                deliver(payload, length);
        }
    }
    // The sonar has handed over the turn. Even with nothing new to send, sendMessage has to run:
    // it lets out the held messages and gives the turn back with a stay-alive.
    if (!m_fullDuplex && type == serialkind::TurnType) {
        m_turnToken = true;
        sendMessage(nullptr, 0);
    }
    applyQueuedPortConfig();
    // The change is queued behind the parse now under way, so the remaining frames of this buffer
    // are decoded before the port may be closed. The rate is copied now, and the job does not see
    // later changes to m_configBaud.
    if (m_lineChange != 0) {
        const uint32_t baud = m_configBaud;
        post([this, baud] { applyLineSettings(baud); });
    }
    return 0;
}

// A status always goes up, stamped with the line it came over; it also tells
// whether the sonar runs the line this end uses.
void ZephalLumora::onStatus(const uint8_t* payload, uint32_t length)
{
    // Too short to hold the link word, so it goes up unstamped and tells nothing about the line.
    if (length < LinkWordOffset + 2) {
        deliver(payload, length);
        return;
    }
    std::vector<uint8_t> status(payload, payload + length);
    const uint16_t id = serialkind::readU16(status.data() + 2);
    m_deviceId = id;
    m_configDeviceId = id;
    const uint16_t word = serialkind::readU16(status.data() + LinkWordOffset);
    // Bits 10 and 11 name the mode: a word of 0x0C03 gives 3, half duplex. With 0 or 1 the sonar
    // names none, and m_fullDuplex stays as it is.
    const auto linkBits = static_cast<uint16_t>((word >> 10) & 3);
    if (linkBits == LinkBitsFull)
        m_fullDuplex = true;
    else if (linkBits == LinkBitsHalf)
        m_fullDuplex = false;
    // The line counts as confirmed only if the status names a mode and its rate equals the one in
    // use. A status too short to carry the rate takes the confirmation away, and queued port
    // configurations then wait for a later one.
    m_lineConfirmed = (linkBits == LinkBitsFull || linkBits == LinkBitsHalf) && length >= StatusWithBaudLength &&
                      serialkind::readU32(status.data() + LineBaudOffset) == m_baudRate;
    auto stamped = static_cast<uint16_t>(word | stampStatus(m_fullDuplex, linkBits));
    if (negotiating())
        stamped |= NegotiatingBit;
    serialkind::writeU16(status.data() + LinkWordOffset, stamped);
    deliver(status.data(), length);
    // A full-duplex line has no turns that end in a stay-alive, so statuses drive it here, at most
    // about once a second.
    if (m_fullDuplex && msSince(m_lastPoll) > 999) {
        emitStayAlive();
        m_lastPoll = now();
    }
}

// The sonar leads: its reply names the line mode and rate it goes to.
void ZephalLumora::onNegotiationReply(const uint8_t* payload, uint32_t length)
{
    // The rate occupies bytes 10 to 13, so a shorter reply cannot be read.
    if (length < ReplyRateEnd)
        return;
    const bool replyHalf = (serialkind::readU16(payload + 8) & HalfDuplexBit) != 0;
    // One flag says half and the other full, so equal values mean that the modes differ: a
    // half-duplex reply (true) on a full-duplex line (true) calls for GoHalfDuplex.
    if (replyHalf == m_fullDuplex)
        m_lineChange = replyHalf ? GoHalfDuplex : GoFullDuplex;
    const uint32_t rate = serialkind::readU32(payload + 10);
    if (rate != m_baudRate) {
        // decode hands m_configBaud to applyLineSettings, so the new rate has to be stored there
        // before decode goes on.
        m_configBaud = rate;
        m_lineChange |= BaudChanged;
    }
}

// ---- sending ----

void ZephalLumora::sendFramedLocked(const uint8_t* message, uint32_t length)
{
    // The caller holds m_lock, which guards both the connection and m_lastPingConfig.
    if (!message || length == 0 || !m_connection)
        return;
    const uint8_t type = message[0];
    // Remembered before the filter below may drop it; otherwise resendPingConfig would have
    // nothing to send once the negotiation is over.
    if (type == PingConfigType && length == PingConfigLength)
        m_lastPingConfig.assign(message, message + length);
    if (negotiating() && !negotiationType(type))
        return;
    const std::vector<uint8_t> frame = buildSerialFrame(message, length);
    if (!frame.empty())
        HAL_SerialSend(m_halHandle, m_connection, frame.data(), static_cast<uint32_t>(frame.size()));
}

void ZephalLumora::sendMessage(const uint8_t* message, uint32_t length)
{
    // A call without a message asks for the held ones to go out. Full duplex sends at once; half
    // duplex sends only with the turn in hand and no line change pending, and otherwise holds the
    // message.
    if (!message)
        length = 0;
    std::lock_guard<lmr::OrderedMutex> lock(m_lock);
    if (!m_connection)
        return;
    if (m_fullDuplex) {
        sendFramedLocked(message, length);
        return;
    }
    const bool stayAlive = serialkind::isStayAlive(message, length);
    if (!m_turnToken || m_lineChange != 0) {
        // A stay-alive is not worth holding, because each turn ends with one anyway.
        if (length > 0 && !stayAlive)
            m_held.hold(message, length);
        return;
    }
    // A stay-alive given here counts as none: the turn always ends with one.
    if (stayAlive)
        length = 0;
    // With the last keep-alive 250 ms ago, a new one is due during a negotiation (limit 200) but
    // not otherwise (limit 1000).
    const int64_t limitMs = negotiating() ? 200 : 1000;
    m_held.release(message, length, [this](const uint8_t* m, uint32_t n) { sendFramedLocked(m, n); });
    const int64_t t = now();
    if ((t - m_lastKeepAlive) / 1000000 > limitMs) {
        const auto keepAlive = serialkind::keepAliveFor(length > 0 ? message : nullptr, length);
        sendFramedLocked(keepAlive.data(), static_cast<uint32_t>(keepAlive.size()));
        m_lastKeepAlive = t;
    }
    // The stay-alive has to be the last thing sent, as it hands the turn back. The token is
    // cleared under the same lock, so the next message is held until the sonar gives the turn
    // again.
    sendFramedLocked(serialkind::StayAlive, serialkind::StayAliveLength);
    m_turnToken = false;
}

int32_t ZephalLumora::send(const uint8_t* message, uint32_t length)
{
    sendMessage(message, length);
    return 0;
}

void ZephalLumora::emitStayAlive() { sendMessage(serialkind::StayAlive, serialkind::StayAliveLength); }

// A ping configuration that asked for its own confirmation was dropped while
// the negotiation ran: it goes again now, but only once the line has taken
// the rate the search ended on, since switching the rate discards what is
// still on its way.
void ZephalLumora::onNegotiationDone()
{
    m_pingConfigOwed = true;
    post([this] {
        // If a change is pending, the debt stays noted and applyLineSettings pays it at its end.
        if (m_lineChange == 0)
            resendPingConfig();
    });
}

void ZephalLumora::resendPingConfig()
{
    // The exchange lets only one caller through, so the configuration goes out once even if both
    // paths get here.
    if (!m_pingConfigOwed.exchange(false))
        return;
    std::vector<uint8_t> pingConfig;
    {
        // Copied so that the lock is free again before sendMessage, which takes it itself.
        std::lock_guard<lmr::OrderedMutex> lock(m_lock);
        pingConfig = m_lastPingConfig;
    }
    if (pingConfig.size() == PingConfigLength && pingConfig[0] == PingConfigType && (pingConfig[16] & 1))
        sendMessage(pingConfig.data(), PingConfigLength);
}

// ---- the line ----

int32_t ZephalLumora::setBaudRate(uint32_t baud)
{
    if (baud == m_baudRate)
        return 0;
    // Marked before the job is queued, so half-duplex messages are held from now on and do not go
    // out at the old rate.
    m_lineChange |= BaudChanged;
    post([this, baud] { applyLineSettings(baud); });
    return 0;
}

bool ZephalLumora::openByNumber(int32_t portNumber)
{
    // Read once, so that m_baudRate records the very rate given to openPort even if another thread
    // changes m_configBaud meanwhile.
    const uint32_t baud = m_configBaud;
    if (!openPort("COM" + std::to_string(portNumber), portNumber, baud))
        return false;
    m_baudRate = baud;
    return true;
}

bool ZephalLumora::setLineMode(bool fullDuplex)
{
    // Without an adapter there is nothing to switch and only the flags change. setAdapterMode
    // leaves the port closed, so callers open it afterwards; setRts needs it open. If the switch
    // fails, both flags keep their values.
    if (m_adapterDevice) {
        const bool switched = namesR140Adapter(deviceName()) ? setAdapterMode(fullDuplex, m_configBaud)
                                                             : setRts(fullDuplex);
        if (!switched)
            return false;
    }
    m_configHalfDuplex = !fullDuplex;
    m_fullDuplex = fullDuplex;
    return true;
}

void ZephalLumora::applyLineSettings(uint32_t baud)
{
    const int32_t change = m_lineChange;
    bool modeChanged = false;
    // A switch is made if either the mode in use or the wanted one differs from the target. If
    // both bits are set and a switch to full duplex is needed, that one is taken.
    if ((change & GoFullDuplex) && (!m_fullDuplex || m_configHalfDuplex))
        modeChanged = setLineMode(true);
    else if ((change & GoHalfDuplex) && (m_fullDuplex || !m_configHalfDuplex))
        modeChanged = setLineMode(false);
    // openPort leaves an open port at its old rate, which is why HAL_SerialSetup follows;
    // m_baudRate takes the new rate only once that has succeeded.
    if (!connected() || modeChanged || baud != m_baudRate || baud != m_configBaud) {
        m_configBaud = baud;
        bool opened = false;
        for (int attempt = 0; attempt < 2 && !opened; ++attempt) {
            if (attempt > 0)
                m_pause(std::chrono::milliseconds(300));
            opened = openByNumber(m_portNumber);
        }
        if (opened) {
            HalConnection connection = nullptr;
            {
                std::lock_guard<lmr::OrderedMutex> lock(m_lock);
                connection = m_connection;
            }
            // Without the lock: a change behind queued output waits for it
            // to leave, and the I/O thread's decode takes the lock to send.
            if (connection && HAL_SerialSetup(m_halHandle, connection, baud) == hal::Ok) {
                std::lock_guard<lmr::OrderedMutex> lock(m_lock);
                m_baudRate = baud;
            }
        }
    }
    // Cleared only after the switch, so that messages stayed held during it. The empty send then
    // lets them out if the turn is still in hand, and an owed ping configuration follows.
    m_lineChange = 0;
    sendMessage(nullptr, 0);
    resendPingConfig();
}

void ZephalLumora::enqueuePortConfig(const ComPortConfig& record)
{
    // A negotiation for the same mode is already running, so another request for it would only
    // start the search over.
    const bool sameModeNegotiation = negotiating() && record.negotiate && record.fullDuplex == !m_configHalfDuplex;
    std::lock_guard<lmr::OrderedMutex> lock(m_configsMutex);
    if (sameModeNegotiation)
        return;
    for (const auto& queued : m_portConfigs)
        if (queued.sameAs(record))
            return;
    m_portConfigs.push_back(record);
}

void ZephalLumora::applyQueuedPortConfig()
{
    // Runs after each decoded frame, but takes a record only while the line is confirmed and
    // alive, and then just one: the next waits for a later frame.
    if (!m_lineConfirmed || msSince(m_lastFrame) > 500)
        return;
    ComPortConfig record;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_configsMutex);
        if (m_portConfigs.empty())
            return;
        record = m_portConfigs.front();
        m_portConfigs.pop_front();
    }
    m_negotiate = record.negotiate;
    m_configBaud = record.baudRate;
    m_configHalfDuplex = !record.fullDuplex;
    if (record.negotiate) {
        // A negotiation starts from InitialBaud whatever rate the record holds. Without one, the
        // sonar is only asked for the new line here, and the port changes later, when its reply
        // says so.
        m_configBaud = InitialBaud;
        restartNegotiation();
    } else {
        const auto configuration = lineConfig();
        sendMessage(configuration.data(), static_cast<uint32_t>(configuration.size()));
    }
}

// The negotiator is used on the I/O thread only.
void ZephalLumora::restartNegotiation()
{
    m_configBaud = InitialBaud;
    // A change left over from before would otherwise move the line away while the new search runs.
    m_lineChange = 0;
    auto restart = [this] { m_negotiator->restart(!m_configHalfDuplex); };
    // When called from decode, the restart takes effect at once instead of behind the jobs already
    // queued.
    if (onWorkerThread())
        restart();
    else
        post(restart);
}

// ---- opening ----

bool ZephalLumora::openByEntry(const DeviceEntry& entry, int32_t portNumber, bool fullDuplex)
{
    m_adapterDevice = namesAdapter(entry.description);
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_lock);
        m_deviceName = entry.description;
    }
    // The sonar's own adapter switches its line through the open port.
    const bool ownAdapter = m_adapterDevice && !namesR140Adapter(entry.description);
    // RTS can be switched only on an open port, so it is opened first; the last call then finds it
    // open. In the other case the mode comes first, because switching through the adapter library
    // closes the port.
    if (ownAdapter)
        return openByNumber(portNumber) && setLineMode(fullDuplex) && openByNumber(portNumber);
    return setLineMode(fullDuplex) && openByNumber(portNumber);
}

bool ZephalLumora::open(bool negotiate, bool fullDuplex, uint32_t baud, const DeviceEntry& entry, int32_t portNumber)
{
    m_adapterDevice = namesAdapter(entry.description);
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_lock);
        m_deviceName = entry.description;
    }
    const ComPortConfig record(negotiate, fullDuplex, negotiate ? InitialBaud : baud, entry.description);
    const auto queued = [this] {
        std::lock_guard<lmr::OrderedMutex> lock(m_configsMutex);
        return !m_portConfigs.empty();
    };
    const int32_t modeChange = fullDuplex ? GoFullDuplex : GoHalfDuplex;
    // Records queued for the earlier port no longer apply and are dropped. The new one waits until
    // a status confirms the freshly opened line.
    if (portNumber != m_portNumber || !connected()) {
        post([this, portNumber] { openByNumber(portNumber); });
        m_negotiate = false;
        {
            std::lock_guard<lmr::OrderedMutex> lock(m_configsMutex);
            m_portConfigs.clear();
        }
        enqueuePortConfig(record);
    } else if (queued()) {
        // No frame for more than 3 ms: the line is taken back to InitialBaud, while the request
        // joins the queue.
        if (msSince(m_lastFrame) > 3) {
            m_lineChange = modeChange | BaudChanged;
            post([this] { applyLineSettings(InitialBaud); });
        }
        enqueuePortConfig(record);
    } else if (negotiate) {
        enqueuePortConfig(record);
    } else if (msSince(m_lastFrame) < 1000 && (fullDuplex != m_fullDuplex || baud != m_baudRate)) {
        // The sonar is talking: ask it for the line, and follow when its
        // reply or status says so.
        m_configHalfDuplex = !fullDuplex;
        m_configBaud = baud;
        const auto configuration = lineConfig();
        sendMessage(configuration.data(), static_cast<uint32_t>(configuration.size()));
    } else {
        // The sonar is silent or already runs this line, so this end switches by itself. If the
        // mode already fits, change bits still pending are kept; otherwise the new mode replaces
        // them.
        m_lineChange = (fullDuplex == m_fullDuplex ? m_lineChange.load() : modeChange) | BaudChanged;
        post([this, baud] { applyLineSettings(baud); });
        m_negotiate = false;
        enqueuePortConfig(record);
    }
    return true;
}

} // namespace rdx
