#include "serial/LumoraR140.h"

#include "serial/Crc16.h"
#include "serial/SerialFrame.h"
#include "serial/SerialKindMessages.h"

#include <chrono>
#include <thread>

namespace rdx {

// A quiet spell of more than two whole seconds starts the line afresh.
LumoraR140::LumoraR140(MessageCallback callback, std::shared_ptr<IUsbAdapterLibrary> adapters, Clock clock)
    : ThreadedSerialSonar(Model, QuietLine{3, true}, std::move(callback), std::move(adapters), std::move(clock))
{
    m_negotiator = std::make_unique<NegotiateR140Comm>(*this, m_fullDuplex, m_clock);
}

LumoraR140::~LumoraR140() { stopWorker(); }

bool LumoraR140::negotiating() const { return m_negotiate && !m_negotiator->finished(); }

// On the I/O thread: the negotiation's time-outs (an agreement or an echo
// that never comes).
void LumoraR140::checkNegotiationTime()
{
    if (negotiating() && m_negotiator->onMessage(nullptr, 0) && m_pendingBaud)
        setBaudRate(m_baudRate);
}

void LumoraR140::checkTimeouts() { post([this] { checkNegotiationTime(); }); }

void LumoraR140::deliverStamped(const uint8_t* payload, uint32_t length, bool negotiatingMark)
{
    if (payload[0] != '@' || length < LinkWordOffset + 2) {
        deliver(payload, length);
        return;
    }
    std::vector<uint8_t> status(payload, payload + length);
    m_deviceId = serialkind::readU16(status.data() + 2);
    const uint16_t word = serialkind::readU16(status.data() + LinkWordOffset);
    uint16_t stamped = word | stampStatus(m_fullDuplex, static_cast<uint16_t>((word >> 10) & 3));
    if (negotiatingMark)
        stamped |= NegotiatingBit;
    serialkind::writeU16(status.data() + LinkWordOffset, stamped);
    deliver(status.data(), length);
}

int32_t LumoraR140::decode(const uint8_t* payload, uint32_t length, uint16_t crc, bool)
{
    bool pass = true;
    if (payload && length > 0 && negotiating()) {
        pass = m_negotiator->onMessage(payload, length);
        if (pass && m_pendingBaud)
            setBaudRate(m_baudRate);
    }
    if (!payload || length == 0)
        return 0;
    m_lastFrame = now();
    const bool valid = frameAccepted(payload, length, crc);
    if (valid && (pass || payload[0] == '@'))
        deliverStamped(payload, length, !pass);
    if (!m_fullDuplex && payload[0] == serialkind::TurnType) {
        m_turnToken = true;
        if (m_pendingBaud)
            setBaudRate(m_baudRate);
        sendMessage(nullptr, 0);
    }
    return 0;
}

void LumoraR140::sendFramedLocked(const uint8_t* message, uint32_t length)
{
    if (!message || length == 0 || !m_connection)
        return;
    if (negotiating()) {
        const uint8_t type = message[0];
        if (type != serialkind::StayAliveType && type != NegotiateComm::TestType && type != serialkind::KeepAliveType)
            return;
    }
    const std::vector<uint8_t> frame = buildSerialFrame(message, length);
    if (!frame.empty())
        HAL_SerialSend(m_halHandle, m_connection, frame.data(), static_cast<uint32_t>(frame.size()));
}

void LumoraR140::sendMessage(const uint8_t* message, uint32_t length)
{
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
    if (!m_turnToken) {
        if (length > 0 && !stayAlive)
            m_held.hold(message, length);
        return;
    }
    const int64_t limitMs = negotiating() ? 200 : 1000;
    m_held.release(message, length, [this](const uint8_t* m, uint32_t n) { sendFramedLocked(m, n); });
    const int64_t t = now();
    if ((t - m_lastKeepAlive) / 1000000 > limitMs) {
        const auto keepAlive = serialkind::keepAliveFor(message, length);
        sendFramedLocked(keepAlive.data(), static_cast<uint32_t>(keepAlive.size()));
        m_lastKeepAlive = t;
    }
    if (!stayAlive)
        sendFramedLocked(serialkind::StayAlive, serialkind::StayAliveLength);
    m_turnToken = false;
}

int32_t LumoraR140::send(const uint8_t* message, uint32_t length)
{
    sendMessage(message, length);
    return 0;
}

void LumoraR140::emitStayAlive() { sendMessage(serialkind::StayAlive, serialkind::StayAliveLength); }

int32_t LumoraR140::setBaudRate(uint32_t baud)
{
    if (!m_negotiate || m_fullDuplex || m_pendingBaud) {
        HalConnection connection = nullptr;
        {
            std::lock_guard<lmr::OrderedMutex> lock(m_lock);
            connection = m_connection;
        }
        // Without the lock: a change behind queued output waits for it to
        // leave, and the I/O thread may need the lock to send meanwhile.
        const bool refused = connection && HAL_SerialSetup(m_halHandle, connection, baud) != hal::Ok;
        std::lock_guard<lmr::OrderedMutex> lock(m_lock);
        m_baudRate = baud;
        m_pendingBaud = false;
        return refused ? -1 : 0;
    }
    if (baud != m_baudRate) {
        m_baudRate = baud;
        m_pendingBaud = true;
    }
    return 0;
}

bool LumoraR140::openByNumber(int32_t portNumber)
{
    if (!openPort("COM" + std::to_string(portNumber), portNumber, m_baudRate))
        return false;
    post([this] { m_parser.reset(); });
    return true;
}

bool LumoraR140::switchLine(bool fullDuplex, uint32_t baud)
{
    const auto configuration = serialkind::serialConfiguration(fullDuplex, baud);
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_lock);
        sendFramedLocked(configuration.data(), static_cast<uint32_t>(configuration.size()));
    }
    // The sonar takes the new line settings before the adapter follows.
    m_pause(std::chrono::milliseconds(200));
    if (connected() && fullDuplex == m_fullDuplex)
        return true;
    setAdapterMode(fullDuplex, baud);
    m_adapterDevice = true;
    m_fullDuplex = fullDuplex;
    return true;
}

bool LumoraR140::openByEntry(const DeviceEntry& entry, int32_t portNumber, bool fullDuplex)
{
    m_adapterDevice = namesAdapter(entry.description);
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_lock);
        m_deviceName = entry.description;
    }
    if (m_adapterDevice && !switchLine(fullDuplex, m_baudRate))
        return false;
    return openByNumber(portNumber);
}

bool LumoraR140::open(bool negotiate, bool fullDuplex, uint32_t baud, const DeviceEntry& entry, int32_t portNumber)
{
    m_adapterDevice = namesAdapter(entry.description);
    if (m_adapterDevice) {
        bool switched = false;
        for (int attempt = 0; attempt < 2 && !switched; ++attempt) {
            if (attempt > 0)
                m_pause(std::chrono::milliseconds(300));
            switched = switchLine(fullDuplex, baud);
        }
        if (!switched)
            return false;
    } else {
        m_fullDuplex = fullDuplex;
    }
    bool opened = false;
    for (int attempt = 0; attempt < 2 && !opened; ++attempt) {
        if (attempt > 0)
            m_pause(std::chrono::milliseconds(300));
        opened = openByNumber(portNumber);
    }
    if (opened || negotiate != m_negotiate) {
        m_negotiate = negotiate;
        if (negotiate)
            restartNegotiation();
    }
    if (!negotiate && baud != m_baudRate && setBaudRate(baud) < 0)
        return false;
    return opened;
}

// On the decoding thread, like every other use of the negotiator: the line
// may already be delivering frames.
void LumoraR140::restartNegotiation()
{
    post([this] {
        m_pendingBaud = false;
        m_negotiator->restart(m_fullDuplex);
    });
}

} // namespace rdx
