#include "serial/LumoraSerial.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace rdx {

namespace {

int next(int index) { return (index + 1) % LumoraSerial::SlotCount; }

int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

LumoraSerial::LumoraSerial(Clock clock) : m_clock(clock ? std::move(clock) : Clock(steadyNs))
{
    m_lastSendTime = now();
}

LumoraSerial::~LumoraSerial() { closeConnection(); }

int64_t LumoraSerial::now() const { return m_clock(); }

bool LumoraSerial::openConnection(HalHandle hal, const std::string& portName, uint32_t baud, int32_t portNumber,
                                  bool routeToHandler, bool forwardToPort, HalReceiveCallback onReceive,
                                  HalNotifyCallback onWritten, HalNotifyCallback onError)
{
    std::lock_guard<lmr::OrderedMutex> openLock(m_openMutex);
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        if (m_halHandle && m_connection && m_portName == portName) {
            m_routeToHandler = routeToHandler;
            m_forwardToPort = forwardToPort;
            return true;
        }
    }
    // Another port open on this link is let go of, to be closed later.
    releaseLocked();
    return openLocked(hal, portName, baud, portNumber, routeToHandler, forwardToPort, std::move(onReceive),
                      std::move(onWritten), std::move(onError));
}

// Called with the open lock held and no connection open.
bool LumoraSerial::openLocked(HalHandle hal, const std::string& portName, uint32_t baud, int32_t portNumber,
                              bool routeToHandler, bool forwardToPort, HalReceiveCallback onReceive,
                              HalNotifyCallback onWritten, HalNotifyCallback onError)
{
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        m_halHandle = hal;
    }
    HalConnection opened = nullptr;
    const uint32_t result = HAL_OpenSerialConnection(hal, portName.c_str(), baud, portNumber, 0, 0,
                                                     std::move(onReceive), std::move(onWritten), std::move(onError),
                                                     &opened);
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (result != hal::Ok || !opened)
        return false;
    m_connection = opened;
    m_routeToHandler = routeToHandler;
    m_forwardToPort = forwardToPort;
    m_opened = true;
    m_portName = portName;
    m_portNumber = portNumber;
    return true;
}

void LumoraSerial::closeConnection()
{
    {
        std::lock_guard<lmr::OrderedMutex> openLock(m_openMutex);
        releaseLocked();
    }
    closeReleased();
}

void LumoraSerial::releaseConnection()
{
    std::lock_guard<lmr::OrderedMutex> openLock(m_openMutex);
    releaseLocked();
}

void LumoraSerial::closeReleased()
{
    std::vector<Connection> released;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        released.swap(m_released);
    }
    for (const Connection& open : released)
        close(open);
}

// Called with the open lock held.
void LumoraSerial::releaseLocked()
{
    const Connection open = takeConnection();
    if (!open.hal || !open.connection)
        return;
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    m_released.push_back(open);
}

// Called with the open lock held. From here on nothing is sent on the
// connection and nothing it receives is taken.
LumoraSerial::Connection LumoraSerial::takeConnection()
{
    Connection open;
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    open = {m_halHandle, m_connection};
    m_connection = nullptr;
    m_routeToHandler = false;
    m_forwardToPort = false;
    m_opened = false;
    m_portName.clear();
    m_portNumber = -1;
    if (open.hal && open.connection)
        m_halHandle = nullptr;
    return open;
}

// Called with no lock of this link held: closing waits for a delivery of
// the connection under way on LumoraHal's I/O thread, which may reach the
// host's handler and, through it, this link.
void LumoraSerial::close(Connection open)
{
    if (open.hal && open.connection)
        HAL_CloseConnection(open.hal, &open.connection);
}

LumoraSerial::Connection LumoraSerial::connection() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return {m_halHandle, m_connection};
}

bool LumoraSerial::isOpen() const
{
    const Connection c = connection();
    return c.hal && c.connection;
}

int32_t LumoraSerial::queue(uint32_t length, const uint8_t* bytes)
{
    if (length > MaxPiece || (length > 0 && !bytes))
        return -1;
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    // A full ring keeps what waits for acknowledgement: the new piece is refused.
    if (next(m_txWrite) == m_txCurrent) {
        ++m_droppedPieces;
        return -1;
    }
    const int slot = m_txWrite;
    if (length > 0)
        std::memcpy(m_txData[slot].data(), bytes, length);
    m_txLength[slot] = static_cast<int32_t>(length);
    m_txSent[slot] = 0;
    m_txSequence[slot] = m_nextSequence;
    const int32_t sequence = m_nextSequence;
    m_nextSequence = (m_nextSequence + 1) % 255;
    m_txWrite = next(m_txWrite);
    return sequence;
}

bool LumoraSerial::hasPendingRetry()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (m_txWrite == m_txCurrent)
        return false;
    if (m_txSent[m_txCurrent] == 0)
        return true;
    const int64_t t = now();
    if ((t - m_lastSendTime) / 1000000 <= RetryAfterMs)
        return false;
    m_lastSendTime = t;
    ++m_txRetryCount;
    return true;
}

int32_t LumoraSerial::buildRetryPacket(uint8_t* message)
{
    if (!message)
        return 0;
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    const int slot = m_txCurrent;
    const int32_t length = m_txLength[slot];
    message[8] = static_cast<uint8_t>(length + 1);
    message[9] = static_cast<uint8_t>(m_txSequence[slot]);
    if (length > 0)
        std::memcpy(message + DataOffset, m_txData[slot].data(), static_cast<size_t>(length));
    m_txSent[slot] = 1;
    m_lastSendTime = now();
    return length + static_cast<int32_t>(DataOffset);
}

void LumoraSerial::acknowledge(uint8_t sequence)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    m_lastAcknowledged = sequence;
    ++m_acknowledgments;
    if (m_txWrite != m_txCurrent && sequence == static_cast<uint8_t>(m_txSequence[m_txCurrent] & 0xFF))
        m_txCurrent = next(m_txCurrent);
}

std::vector<uint8_t> LumoraSerial::dataBytes(const uint8_t* message, uint32_t length, int linkVersion, bool spread)
{
    std::vector<uint8_t> data;
    if (!message)
        return data;
    uint32_t first = 0, stride = 1, count = 0;
    if (linkVersion == 1 && length >= 8) {
        if (spread) {
            first = 15;
            stride = 8;
            count = (length - 8) / 8;
        } else {
            first = 8;
            count = length - 8;
        }
    } else if (linkVersion == 2 && length >= 10) {
        const uint8_t flags = message[8];
        if (flags & 1) {
            first = 17;
            stride = 8;
            count = (length - 10) / 8;
        } else if (flags & 4) {
            first = 10;
            count = length - 10;
        } else {
            first = 10;
            stride = 2;
            count = (length - 10) / 2;
        }
    }
    count = std::min<uint32_t>(count, SlotBytes);
    data.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        data.push_back(message[first + i * stride]);
    return data;
}

bool LumoraSerial::onReceive(uint32_t length, const uint8_t* message, bool& accepted, int linkVersion, bool spread)
{
    // A message refused by the caller (another sonar's) leaves the link alone.
    if (!accepted || !message)
        return accepted;
    if (linkVersion != 1 && linkVersion != 2)
        return accepted;
    if (linkVersion == 2 && length < 10)
        return accepted = false;
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    m_rxLength[m_rxWrite] = 0;
    if (linkVersion == 2) {
        if (message[9] == m_lastRxSequence) {
            accepted = false;
            ++m_rxDuplicateCount;
            return accepted;
        }
        m_lastRxSequence = message[9];
    }
    if (!m_forwardToPort)
        return accepted;
    if (next(m_rxWrite) == m_rxFlush) {
        // Nothing has been flushed for a while: the newest data is dropped
        // rather than overwriting what waits for the local port.
        ++m_droppedPieces;
        return accepted;
    }
    const std::vector<uint8_t> data = dataBytes(message, length, linkVersion, spread);
    if (!data.empty())
        std::memcpy(m_rxData[m_rxWrite].data(), data.data(), data.size());
    m_rxLength[m_rxWrite] = static_cast<int32_t>(data.size());
    m_rxWrite = next(m_rxWrite);
    return accepted;
}

void LumoraSerial::flush()
{
    std::vector<std::vector<uint8_t>> pieces;
    Connection c;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        c = {m_halHandle, m_connection};
        if (!c.hal || !c.connection)
            return;
        for (; m_rxFlush != m_rxWrite; m_rxFlush = next(m_rxFlush)) {
            const auto& slot = m_rxData[m_rxFlush];
            pieces.emplace_back(slot.begin(), slot.begin() + m_rxLength[m_rxFlush]);
        }
    }
    for (const auto& piece : pieces)
        if (!piece.empty())
            HAL_SerialSend(c.hal, c.connection, piece.data(), static_cast<uint32_t>(piece.size()));
}

int32_t LumoraSerial::send(const uint8_t* bytes, uint32_t length)
{
    const Connection c = connection();
    if (c.hal && c.connection && bytes && length > 0)
        HAL_SerialSend(c.hal, c.connection, bytes, length);
    return 0;
}

bool LumoraSerial::routeToHandler() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return m_routeToHandler;
}

bool LumoraSerial::forwardToPort() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return m_forwardToPort;
}

int32_t LumoraSerial::portNumber() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return m_portNumber;
}

std::string LumoraSerial::portName() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return m_portName;
}

int32_t LumoraSerial::txRetryCount() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return m_txRetryCount;
}

int32_t LumoraSerial::rxDuplicateCount() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return m_rxDuplicateCount;
}

int LumoraSerial::pendingPieces() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return (m_txWrite - m_txCurrent + SlotCount) % SlotCount;
}

uint8_t LumoraSerial::lastAcknowledged() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return m_lastAcknowledged;
}

uint32_t LumoraSerial::acknowledgments() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return m_acknowledgments;
}

uint32_t LumoraSerial::droppedPieces() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return m_droppedPieces;
}

} // namespace rdx
