#include "serial/AsyncSerial.h"

#include "rdx/ComPortMap.h"
#include "common/SerialDevice.h"
#include "common/SystemErrors.h"
#include "serial/LineControl.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cerrno>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace rdx {

namespace {

struct DefaultLineSettings {
    boost::asio::serial_port::character_size characterSize { 8 };
    boost::asio::serial_port::parity parity { boost::asio::serial_port::parity::none };
    boost::asio::serial_port::stop_bits stopBits { boost::asio::serial_port::stop_bits::one };
    boost::asio::serial_port::flow_control flowControl { boost::asio::serial_port::flow_control::none };
};

const DefaultLineSettings defaultLineSettings;

} // namespace

AsyncSerial::AsyncSerial(std::shared_ptr<IoService> service, int32_t id, HalReceiveCallback onReceive,
                         HalNotifyCallback onWritten, HalNotifyCallback onError)
    : m_service(std::move(service))
    , m_strand(m_service->getStrand())
    , m_port(m_service->getIoContext())
    , m_id(id)
    , m_onReceive(std::move(onReceive))
    , m_onWritten(std::move(onWritten))
    , m_onError(std::move(onError))
    , m_readBuffer(ReadBufferBytes)
{
}

AsyncSerial::~AsyncSerial()
{
    close();
}

void AsyncSerial::open(const std::string& portName, uint32_t, uint32_t, uint32_t& error)
{
    // Linux drivers size their own queues; the requested sizes have no equivalent.
    std::lock_guard<lmr::OrderedMutex> lock(m_openMutex);
    error = 0;
    const auto path = ComPortMap::instance().devicePath(portName);
    const SerialOpenResult opened = path ? openSerialDeviceExclusive(*path) : SerialOpenResult { -1, ENOENT };
    if (!opened.ok()) {
        error = syserr::fromErrno(opened.errnoValue);
        m_id = -1;
        return;
    }
    {
        std::lock_guard<lmr::OrderedMutex> portLock(m_portMutex);
        boost::system::error_code e;
        m_port.assign(opened.fd, e);
        if (!e) {
            termios raw {};
            if (::tcgetattr(opened.fd, &raw) == 0) {
                ::cfmakeraw(&raw);
                ::tcsetattr(opened.fd, TCSANOW, &raw);
            }
            m_port.set_option(defaultLineSettings.characterSize, e);
        }
        if (!e)
            m_port.set_option(defaultLineSettings.parity, e);
        if (!e)
            m_port.set_option(defaultLineSettings.stopBits, e);
        if (!e)
            m_port.set_option(defaultLineSettings.flowControl, e);
        if (e) {
            boost::system::error_code ignored;
            if (m_port.is_open())
                m_port.close(ignored);
            else
                ::close(opened.fd);
            error = e.value() ? static_cast<uint32_t>(e.value()) : static_cast<uint32_t>(EINVAL);
            m_id = -1;
            return;
        }
    }
    m_open = true;
}

bool AsyncSerial::setBaudRate(uint32_t baud)
{
    if (!m_open || baud == 0)
        return false;
    std::shared_ptr<RateOutcome> outcome;
    std::future<bool> applied;
    std::size_t ahead = 0;
    {
        // Bytes written before the change leave at the old rate: while any are
        // still on their way the change waits for them on the port's strand.
        std::lock_guard<lmr::OrderedMutex> writeLock(m_writeMutex);
        std::lock_guard<lmr::OrderedMutex> queueLock(m_queueMutex);
        const bool idle = m_writeBuffer.empty() && m_writeQueue.empty() && m_rateChanges.empty() &&
                          !m_rateChangeRunning && outputQueued() == 0;
        if (!idle) {
            outcome = std::make_shared<RateOutcome>();
            applied = outcome->applied.get_future();
            ahead = m_writeBuffer.size() + m_writeQueue.size();
            m_rateChanges.push_back(PendingRate { m_writeQueue.size(), baud, outcome });
            boost::asio::post(m_strand, [self = shared_from_this()] { self->writer(); });
        }
    }
    // Waited for without a lock: the strand takes them to go on.
    if (outcome)
        return awaitRateChange(outcome, std::move(applied), ahead);
    if (!applyBaudRate(baud, false))
        return false;
    boost::asio::post(m_strand, [self = shared_from_this()] { self->restartRead(); });
    return m_open;
}

bool AsyncSerial::awaitRateChange(const std::shared_ptr<RateOutcome>& outcome, std::future<bool> applied,
                                  std::size_t ahead)
{
    // On the port's own I/O thread the change runs only after this call.
    if (m_strand.context().get_executor().running_in_this_thread()) {
        outcome->callerWaits = false;
        return true;
    }
    const std::size_t bytes = ahead + outputQueued();
    const auto wire = std::chrono::microseconds(bytes * 10u * 1000000u / std::max<uint32_t>(m_baud.load(), 300u));
    if (applied.wait_for(2 * wire + std::chrono::seconds(2)) == std::future_status::ready)
        return applied.get();
    {
        // Not started yet: withdrawn, and the bytes after it go on.
        std::lock_guard<lmr::OrderedMutex> queueLock(m_queueMutex);
        const auto pending = std::find_if(m_rateChanges.begin(), m_rateChanges.end(),
                                          [&](const PendingRate& p) { return p.outcome == outcome; });
        if (pending != m_rateChanges.end()) {
            m_rateChanges.erase(pending);
            boost::asio::post(m_strand, [self = shared_from_this()] { self->writer(); });
            return false;
        }
    }
    // Under way on the strand: its drain is bounded.
    return applied.get();
}

void AsyncSerial::dropPendingRates()
{
    std::deque<PendingRate> dropped;
    {
        std::lock_guard<lmr::OrderedMutex> queueLock(m_queueMutex);
        dropped.swap(m_rateChanges);
    }
    for (PendingRate& change : dropped)
        change.outcome->applied.set_value(false);
}

std::size_t AsyncSerial::outputQueued()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_portMutex);
    int queued = 0;
    if (!m_port.is_open() || ::ioctl(m_port.native_handle(), TIOCOUTQ, &queued) != 0 || queued < 0)
        return 0;
    return static_cast<std::size_t>(queued);
}

void AsyncSerial::drainOutput()
{
    // Bounded: twice the wire time of what the driver holds, at ten bits a
    // byte, and a margin; a line held up by its handshake does not hold the
    // port's strand for ever. The lock is taken for each look only, so that
    // close() is not kept waiting.
    const std::size_t queued = outputQueued();
    if (queued == 0)
        return;
    const auto wire = std::chrono::microseconds(queued * 10u * 1000000u / std::max<uint32_t>(m_baud.load(), 300u));
    const auto deadline = std::chrono::steady_clock::now() + 2 * wire + std::chrono::milliseconds(50);
    while (m_open && outputQueued() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool AsyncSerial::applyBaudRate(uint32_t baud, bool fromStrand)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_portMutex);
    if (!m_port.is_open() || !setAnyBaudRate(m_port.native_handle(), baud))
        return false;
    m_baud = baud;
    // Only what came in at the old rate is dropped: the output has left by
    // now, and on a pseudo-terminal an output flush would throw away what
    // the other side has not read yet. A failure is reported from the I/O
    // thread: the caller may hold locks that the error callback needs.
    if (::tcflush(m_port.native_handle(), TCIFLUSH) != 0) {
        const uint32_t code = syserr::fromErrno(errno);
        if (fromStrand)
            m_strandError = code;
        else
            boost::asio::post(m_strand, [self = shared_from_this(), code] { self->reportError(code); });
    }
    return true;
}

void AsyncSerial::restartRead()
{
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_portMutex);
        if (!m_port.is_open())
            return;
        boost::system::error_code ignored;
        m_port.cancel(ignored);
    }
    // The aborted read reports its own completion; a fresh one continues the loop.
    m_readPending = false;
    readStart();
}

bool AsyncSerial::setHardwareControl(uint32_t lineMask, uint8_t rtsMode)
{
    if (!m_open || !(lineMask & 1u))
        return false;
    std::lock_guard<lmr::OrderedMutex> lock(m_portMutex);
    return m_port.is_open() && setRtsMode(m_port.native_handle(), rtsMode);
}

void AsyncSerial::close()
{
    // The gate first: a delivery under way on another thread ends before the
    // port closes, and from here on no callback is made. The callables
    // themselves stay until destruction: close() may be called from inside
    // one of them.
    m_gate.close();
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_openMutex);
        if (!m_open)
            return;
        m_id = -1;
        m_open = false;
        std::lock_guard<lmr::OrderedMutex> portLock(m_portMutex);
        boost::system::error_code ignored;
        m_port.cancel(ignored);
        // Exclusive mode outlives our descriptor while anyone else has the device open.
        if (m_port.is_open())
            ::ioctl(m_port.native_handle(), TIOCNXCL);
        m_port.close(ignored);
    }
    // A caller still waiting for a rate change learns it was not made.
    dropPendingRates();
}

void AsyncSerial::write(const std::string& text)
{
    write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void AsyncSerial::write(const std::vector<uint8_t>& bytes)
{
    write(bytes.data(), bytes.size());
}

void AsyncSerial::write(const uint8_t* data, std::size_t count)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_queueMutex);
    m_writeQueue.insert(m_writeQueue.end(), data, data + count);
    boost::asio::post(m_strand, [self = shared_from_this()] { self->writer(); });
}

void AsyncSerial::setPause(bool pause)
{
    m_paused = pause;
    if (!pause)
        startRead();
}

void AsyncSerial::startRead()
{
    boost::asio::post(m_strand, [self = shared_from_this()] { self->readStart(); });
}

void AsyncSerial::readStart()
{
    if (m_readPending)
        return;
    std::lock_guard<lmr::OrderedMutex> lock(m_portMutex);
    if (!m_port.is_open())
        return;
    m_readPending = true;
    const uint64_t generation = ++m_readGeneration;
    m_port.async_read_some(boost::asio::buffer(m_readBuffer),
                           boost::asio::bind_executor(m_strand, [self = shared_from_this(), generation](
                                                                    const boost::system::error_code& e, std::size_t n) {
                               self->handleRead(generation, e, n);
                           }));
}

void AsyncSerial::handleRead(uint64_t generation, const boost::system::error_code& error, std::size_t bytes)
{
    // A read orphaned by a rate change's restart ends with an abort, which is
    // no error of the port; what it brought before that is still delivered.
    if (generation == m_readGeneration)
        m_readPending = false;
    else if (error)
        return;
    if (!m_open || m_id == -1)
        return;
    if (error) {
        reportError(syserr::fromError(error));
        return;
    }
    if (m_paused)
        return;
    {
        const DeliveryGate::Pass pass = m_gate.enter();
        if (pass && m_open && m_onReceive && bytes != 0)
            m_onReceive(static_cast<uint32_t>(m_id), m_readBuffer, static_cast<uint32_t>(bytes));
    }
    readStart();
}

void AsyncSerial::writer()
{
    if (!m_open)
        return;
    PendingRate change { 0, 0, nullptr };
    {
        std::lock_guard<lmr::OrderedMutex> writeLock(m_writeMutex);
        if (!m_writeBuffer.empty())
            return;
        std::lock_guard<lmr::OrderedMutex> queueLock(m_queueMutex);
        if (!m_rateChanges.empty() && m_rateChanges.front().bytesBefore == 0) {
            change = m_rateChanges.front();
            m_rateChanges.pop_front();
            m_rateChangeRunning = true;
        } else {
            if (m_writeQueue.empty())
                return;
            // A chunk never crosses a pending rate change.
            std::size_t chunk = std::min(m_writeQueue.size(), WriteChunkBytes);
            if (!m_rateChanges.empty())
                chunk = std::min(chunk, m_rateChanges.front().bytesBefore);
            m_writeBuffer.assign(m_writeQueue.begin(), m_writeQueue.begin() + static_cast<std::ptrdiff_t>(chunk));
            m_writeQueue.erase(m_writeQueue.begin(), m_writeQueue.begin() + static_cast<std::ptrdiff_t>(chunk));
            for (PendingRate& change : m_rateChanges)
                change.bytesBefore -= chunk;
        }
    }
    if (change.outcome) {
        changeRateOnStrand(change);
        return;
    }
    std::lock_guard<lmr::OrderedMutex> portLock(m_portMutex);
    if (!m_port.is_open())
        return;
    boost::asio::async_write(m_port, boost::asio::buffer(m_writeBuffer),
                             boost::asio::bind_executor(m_strand, [self = shared_from_this()](
                                                                      const boost::system::error_code& e, std::size_t n) {
                                 self->handleWrite(e, n);
                             }));
}

void AsyncSerial::changeRateOnStrand(const PendingRate& change)
{
    drainOutput();
    m_strandError = 0;
    const bool applied = applyBaudRate(change.baud, true);
    {
        std::lock_guard<lmr::OrderedMutex> queueLock(m_queueMutex);
        m_rateChangeRunning = false;
    }
    // A caller that waits is told itself; nothing else changes for it.
    const bool told = change.outcome->callerWaits;
    change.outcome->applied.set_value(applied);
    if (!applied && !told)
        reportError(syserr::fromErrno(EINVAL));
    else if (m_strandError != 0)
        reportError(m_strandError);
    restartRead();
    writer();
}

void AsyncSerial::handleWrite(const boost::system::error_code& error, std::size_t bytes)
{
    if (error) {
        // The chunk stays in the write buffer: this port writes no more.
        reportError(syserr::fromError(error));
        return;
    }
    {
        std::lock_guard<lmr::OrderedMutex> writeLock(m_writeMutex);
        m_writeBuffer.erase(m_writeBuffer.begin(), m_writeBuffer.begin() + static_cast<std::ptrdiff_t>(std::min(bytes, m_writeBuffer.size())));
    }
    {
        // Not under the write lock: the callback may write again.
        const DeliveryGate::Pass pass = m_gate.enter();
        if (pass && m_open && m_onWritten)
            m_onWritten(static_cast<uint32_t>(bytes));
    }
    boost::asio::post(m_strand, [self = shared_from_this()] { self->writer(); });
}

void AsyncSerial::reportError(uint32_t code)
{
    if (code == 0)
        return;
    const DeliveryGate::Pass pass = m_gate.enter();
    if (pass && m_open && m_onError)
        m_onError(code);
}

} // namespace rdx
