/*
 * Plays the sonar's end of a serial line on a descriptor the caller opened and has to close. One
 * thread reads the line into the frame parser; decode() stores payloads whose CRC matches and
 * queues the rate tests among them, and a second thread answers those as the script says.
 * Messages, queue, script and counters share m_mutex, while outgoing bytes are serialised by
 * m_writeMutex, so sending does not hold up reception.
 */
#include "SerialSonarSim.h"

#include "serial/Crc16.h"

#include <cerrno>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace serialsim {

namespace {

constexpr uint8_t TestType = 0xF0;
constexpr uint8_t ReplyType = 0xDF;
constexpr size_t TestLength = 1038;

// Little-endian rate in bytes 10 to 13: 00 C2 01 00 gives 115200. The message needs at least 14
// bytes, which decode() ensures by queueing only those of TestLength. The cast keeps a high top
// byte from shifting into the sign bit of an int.
uint32_t rateOf(const Bytes& m) { return m[10] | (m[11] << 8) | (m[12] << 16) | (static_cast<uint32_t>(m[13]) << 24); }

} // namespace

SerialSonarSim::SerialSonarSim(int masterFd) : m_master(masterFd)
{
    // The pipe has to exist before the reader starts, since readLoop() polls its read end.
    if (::pipe(m_stop) != 0)
        throw std::runtime_error("no stop pipe for the serial simulator");
    // Answering has its own thread because answerTest() waits for later messages, which the reader
    // must go on storing meanwhile.
    m_answerer = std::thread([this] { answerLoop(); });
    m_reader = std::thread([this] { readLoop(); });
}

SerialSonarSim::~SerialSonarSim()
{
    // The byte wakes a reader that polls without a timeout. Once the reader is joined, the flag is
    // set under the mutex, so the answerer cannot miss it between testing its condition and going
    // to sleep. The pipe is closed only when both threads have ended.
    const uint8_t stop = 1;
    (void)!::write(m_stop[1], &stop, 1);
    m_reader.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_testArrived.notify_all();
    m_arrived.notify_all();
    m_answerer.join();
    ::close(m_stop[0]);
    ::close(m_stop[1]);
}

void SerialSonarSim::readLoop()
{
    uint8_t buffer[4096];
    for (;;) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                m_parser.parse(buffer, static_cast<uint32_t>(n));
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // No slave side open yet (or any more): wait for the stop or a reopen.
            pollfd stop{m_stop[0], POLLIN, 0};
            // A hung-up line makes poll() return at once, so this 5 ms wait keeps the loop from
            // spinning while still noticing a stop.
            if (::poll(&stop, 1, 5) > 0)
                return;
        }
    }
}

void SerialSonarSim::write(const uint8_t* bytes, size_t count)
{
    // Held until the last byte, so frames sent from different threads do not mix even when the
    // line takes them in pieces.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    while (count > 0) {
        const ssize_t n = ::write(m_master, bytes, count);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
}

void SerialSonarSim::sendRaw(const Bytes& bytes) { write(bytes.data(), bytes.size()); }

void SerialSonarSim::sendFrame(const Bytes& payload)
{
    const Bytes frame = rdx::buildSerialFrame(payload.data(), static_cast<uint32_t>(payload.size()));
    write(frame.data(), frame.size());
}

void SerialSonarSim::sendImageFragment(const Bytes& payload)
{
    const Bytes frame = rdx::buildSerialFrame(payload.data(), static_cast<uint32_t>(payload.size()), 0);
    write(frame.data(), frame.size());
}

Bytes SerialSonarSim::statusMessage(uint8_t model, uint16_t id, uint16_t linkWord, uint32_t lineBaud)
{
    // The rate fills the last four bytes, 106 to 109, so the size cannot shrink without moving it.
    Bytes m(110, 0);
    m[0] = '@';
    m[1] = 2;
    m[2] = static_cast<uint8_t>(id & 0xFF);
    m[3] = static_cast<uint8_t>(id >> 8);
    m[7] = 2;
    m[25] = model;
    m[94] = static_cast<uint8_t>(linkWord & 0xFF);
    m[95] = static_cast<uint8_t>(linkWord >> 8);
    for (int i = 0; i < 4; ++i)
        m[106 + i] = static_cast<uint8_t>(lineBaud >> (8 * i));
    return m;
}

void SerialSonarSim::sendStatus(uint8_t model, uint16_t id, uint16_t linkWord, uint32_t lineBaud)
{
    sendFrame(statusMessage(model, id, linkWord, lineBaud));
}

void SerialSonarSim::giveTurn() { sendFrame({'I', 1, 0, 0, 0, 0, 0, 2}); }

void SerialSonarSim::setNegotiationScript(std::function<EchoAnswer(uint32_t)> script)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script = std::move(script);
}

void SerialSonarSim::setHalfDuplex(bool halfDuplex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_halfDuplex = halfDuplex;
}

std::vector<Bytes> SerialSonarSim::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

bool SerialSonarSim::waitForMessages(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts from construction, not from this call, so messages already stored satisfy it; false
    // means the timeout passed first.
    return m_arrived.wait_for(lock, timeout, [&] { return m_received.size() >= count; });
}

int32_t SerialSonarSim::decode(const uint8_t* payload, uint32_t length, uint16_t crc, bool)
{
    // Refusing empty payloads is also what makes reading byte 0 of a stored message valid, here
    // and in answerTest().
    if (!payload || length == 0 || rdx::crc16(payload, static_cast<uint16_t>(length)) != crc)
        return 0;
    Bytes message(payload, payload + length);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(message);
    }
    m_arrived.notify_all();
    if (message[0] == TestType && message.size() == TestLength) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The size after the push is the index of the next message: a test stored third is
            // queued with 3, so stay-alives are counted from m_received[3].
            m_tests.push_back({message, m_received.size()});
        }
        m_testArrived.notify_all();
    }
    return 0;
}

void SerialSonarSim::answerLoop()
{
    for (;;) {
        std::pair<Bytes, size_t> test;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_testArrived.wait(lock, [&] { return m_stopping || !m_tests.empty(); });
            // Stopping comes before the queue, so tests still waiting are dropped.
            if (m_stopping)
                return;
            test = std::move(m_tests.front());
            m_tests.pop_front();
        }
        answerTest(test.first, test.second);
    }
}

// Runs on the answering thread: the agreement at the old rate, then the echo
// at the new one (a pseudo-terminal has no line rate, so both go at once).
void SerialSonarSim::answerTest(const Bytes& test, size_t testIndex)
{
    std::function<EchoAnswer(uint32_t)> script;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied so that the script runs without m_mutex held and may itself call methods that
        // lock it.
        script = m_script;
    }
    if (!script)
        return;
    const uint32_t proposed = rateOf(test);
    const EchoAnswer answer = script(proposed);
    if (answer == EchoAnswer::Silent)
        return;
    Bytes reply = test;
    reply[0] = ReplyType;
    if (answer == EchoAnswer::OtherRate) {
        // Halved to be a different rate: 115200 proposed comes back as 57600.
        const uint32_t other = proposed / 2;
        for (int i = 0; i < 4; ++i)
            reply[10 + i] = static_cast<uint8_t>(other >> (8 * i));
        sendFrame(reply);
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_answered;
        return;
    }
    sendFrame(reply);
    if (answer == EchoAnswer::AgreeOnly) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_answered;
        return;
    }
    // A half-duplex host switches when it next has the turn. The switch
    // discards what waits on the line, so the echo waits for the host's
    // second stay-alive after the proposal: in either line mode the host
    // sends that one after its switch.
    bool halfDuplex = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        halfDuplex = m_halfDuplex;
    }
    if (halfDuplex)
        giveTurn();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Running out of the ten seconds is not treated as failure: the echo then goes out anyway.
        m_arrived.wait_for(lock, std::chrono::seconds(10), [&] {
            size_t stayAlives = 0;
            for (size_t i = testIndex; i < m_received.size(); ++i)
                stayAlives += m_received[i][0] == 0x20 ? 1 : 0;
            return m_stopping || stayAlives >= 2;
        });
        if (m_stopping)
            return;
    }
    // Altered before framing, so the changed byte is part of the payload that gets framed.
    if (answer == EchoAnswer::CorruptEcho)
        reply[500] ^= 0x20;
    sendFrame(reply);
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_answered;
}

size_t SerialSonarSim::testsAnswered() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Silent answers, tests without a script and those cut short by stopping are not counted.
    return m_answered;
}

} // namespace serialsim
