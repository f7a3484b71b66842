/*
 * Plays the modem on a background thread that polls the line, cuts its bytes into commands,
 * records them and answers on the same line. serve() passes input to takeBytes(), which gives each
 * whole command to act(); act() sends nothing but sets flags that serve() reads later in the same
 * pass. A restart arms one full set of replies, sent once the line has held the configuration rate
 * for the settle time. Callers on other threads see the record and the mode under m_mutex, while
 * m_writeMutex keeps frames written by different threads from mixing.
 */
#include "ModemSim.h"

#include "LineSpeed.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace navhubsim {

namespace {

// The '@' and four hex digits in front of a packet.
constexpr std::size_t kModemFrameHead = 5;
// The fixed fields at the start of a packet; what follows them is the payload.
constexpr std::size_t kModemPacketHead = 8;
// Upper limit for an announced length. Without it, a stray '@' followed by hex digits could hold
// up parsing until as many as 65535 bytes had come in.
constexpr std::size_t kModemMaxPacket = 4096;
constexpr std::uint8_t kAlive = 0x0A;
constexpr std::uint8_t kVersion = 1;
constexpr std::uint8_t kUserConfig = 6;
constexpr std::uint8_t kFpgaVersion = 57;
constexpr int kAlivePeriodMs = 1000;
constexpr int kPollMs = 5;
// A restarted modem answers once the line has held its configuration rate
// this long. The host purges the port right after changing its rate, and an
// answer written in between would be discarded with the stale bytes.
constexpr int kSettleMs = 50;

// Writes the value in the host's byte order at any offset, aligned or not. Nothing checks the
// bounds: at + sizeof(T) must not exceed the packet's size.
template <typename T>
void putModemField(Bytes& b, std::size_t at, T value)
{
    std::memcpy(b.data() + at, &value, sizeof(T));
}

int modemHexValue(std::uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A whole packet from the modem: 16-bit length, the modem's node, 0xFF, length - 5, type, 0x80, node.
Bytes modemPacket(std::uint8_t type, std::size_t size)
{
    // The zero fill covers every field the caller leaves unset. For the user configuration, size
    // is 8 + 76 = 84, so the length field holds 84 and p[4] holds 79. p[4] is a single byte, so
    // sizes up to 260 fit.
    Bytes p(size, 0);
    putModemField<std::uint16_t>(p, 0, static_cast<std::uint16_t>(size));
    p[2] = kModemNode;
    p[3] = 0xFF;
    p[4] = static_cast<std::uint8_t>(size - 5);
    p[5] = type;
    p[6] = 0x80;
    p[7] = kModemNode;
    return p;
}

} // namespace

Bytes defaultModemUserConfig()
{
    static const std::uint8_t block[kModemUserConfigSize] = {
        0xFF, 0x00, 0x34, 0x12, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x04, 0x00, 0x02, 0x00, 0x02,
        0x00, 0x03, 0x00, 0x03, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x03, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01, 0x04, 0x05, 0x02, 0x01, 0x04, 0x20, 0x00,
        0x01, 0x01, 0x01, 0x01, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x39, 0x30, 0x00, 0x00, 0x80, 0x51, 0x01, 0x00, 0xB8, 0x0B};
    // Serial 12345, run time 86400 s, battery threshold 3000 mV; configuration rate code 6 (57600).
    return Bytes(block, block + kModemUserConfigSize);
}

// The thread starts last, when the stop pipe and all members it uses are ready. If the pipe cannot
// be made, the constructor throws before there is a thread to join.
ModemSim::ModemSim(int line, int configurationBaud)
    : m_line(line), m_configurationBaud(configurationBaud), m_userConfig(defaultModemUserConfig())
{
    if (::pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make the simulator's stop pipe");
    m_thread = std::thread([this] { serve(); });
}

// The byte makes the stop pipe readable, which wakes poll() and ends serve(). The join comes
// before the pipe is closed because the thread polls it until then. The line itself is left open
// for its owner.
ModemSim::~ModemSim()
{
    const char stop = 1;
    (void)::write(m_stop[1], &stop, 1);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_stop[0]);
    ::close(m_stop[1]);
}

int ModemSim::lineBaud() const { return lineSpeed(m_line); }

std::vector<ModemCommand> ModemSim::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

bool ModemSim::waitForCommand(std::uint8_t code, std::chrono::milliseconds timeout, ModemCommand* out,
                              std::size_t count) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts from the first command ever recorded, not from the time of the call, so one that came
    // earlier satisfies the wait at once. For a second restart, ask with count 2. On a timeout,
    // out is left untouched.
    const auto found = [&] {
        std::size_t seen = 0;
        for (const ModemCommand& c : m_received)
            if (c.code == code && ++seen == count) {
                if (out)
                    *out = c;
                return true;
            }
        return false;
    };
    return m_changed.wait_for(lock, timeout, found);
}

bool ModemSim::waitForBaud(int baud, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A rate change raises no event to wait on, so the rate is looked up every few milliseconds.
    // The first look comes before the deadline test, so even a zero timeout checks once.
    while (lineBaud() != baud) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return true;
}

bool ModemSim::inConfigurationMode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_configuration;
}

Bytes ModemSim::userConfig() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userConfig;
}

void ModemSim::setBattery(std::uint16_t millivolts, std::uint8_t powerFlags, std::uint8_t idSwitch)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_battery = true;
    m_voltage = millivolts;
    m_powerFlags = powerFlags;
    m_idSwitch = idSwitch;
}

void ModemSim::setUserConfig(const Bytes& block)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userConfig = block;
    // Keeps the block at exactly 76 bytes, padding a short one with zeros and cutting a long one.
    // sendReplies() copies the whole block into a packet that has room for just that many.
    m_userConfig.resize(kModemUserConfigSize, 0);
}

// Takes a copy of the battery values under the lock and writes after releasing it, so a slow line
// does not hold up callers that need m_mutex. The same copy gives one consistent set of values.
void ModemSim::sendAlive()
{
    bool battery = false;
    std::uint16_t voltage = 0;
    std::uint8_t flags = 0, id = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        battery = m_battery;
        voltage = m_voltage;
        flags = m_powerFlags;
        id = m_idSwitch;
    }
    // A battery modem's status is 19 bytes: voltage at 13, power flags at 17, ID switch at 18.
    Bytes p = modemPacket(kAlive, battery ? 19 : 20);
    if (battery) {
        putModemField<std::uint16_t>(p, 13, voltage);
        p[17] = flags;
        p[18] = id;
    }
    write(framePacket(p));
}

// Sends alive status, version, FPGA version and user configuration, in that order. Call it without
// m_mutex held: sendAlive() and userConfig() lock it themselves, and it is not recursive.
void ModemSim::sendReplies()
{
    sendAlive();
    Bytes version = modemPacket(kVersion, 19);
    version[8] = 2;
    putModemField<std::uint32_t>(version, 12, 0x00010203);
    putModemField<std::uint16_t>(version, 16, 7);
    version[18] = kModemNode;
    write(framePacket(version));
    Bytes fpga = modemPacket(kFpgaVersion, 22);
    fpga[8] = 10;
    putModemField<std::uint16_t>(fpga, 15, 0x1234);
    fpga[17] = 3;
    putModemField<std::uint32_t>(fpga, 18, 3054);
    write(framePacket(fpga));
    Bytes user = modemPacket(kUserConfig, kModemPacketHead + kModemUserConfigSize);
    const Bytes block = userConfig();
    std::copy(block.begin(), block.end(), user.begin() + kModemPacketHead);
    write(framePacket(user));
}

// Holds m_writeMutex for the whole frame, so an alive status from the thread cannot land inside a
// frame that a caller is sending. A partial write goes on where it stopped, EINTR and EAGAIN are
// retried, and any other error drops the rest.
void ModemSim::write(const Bytes& bytes)
{
    std::lock_guard<std::mutex> writing(m_writeMutex);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_line, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
    }
}

void ModemSim::serve()
{
    auto nextAlive = std::chrono::steady_clock::now();
    // Since when the line has run at the configuration rate (while atRate).
    bool atRate = false;
    auto atRateSince = nextAlive;
    while (true) {
        // The short timeout also drives the timed work below: rate changes and due alive reports
        // are noticed while no bytes arrive.
        pollfd fds[2] = {{m_stop[0], POLLIN, 0}, {m_line, POLLIN, 0}};
        if (::poll(fds, 2, kPollMs) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN) {
            std::uint8_t buffer[1024];
            const ssize_t n = ::read(m_line, buffer, sizeof buffer);
            if (n > 0)
                takeBytes(buffer, static_cast<std::size_t>(n));
        }
        bool answer = false, configuration = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            configuration = m_configuration;
            const auto now = std::chrono::steady_clock::now();
            // Leaving the rate restarts the settle time. If the line is first seen at the rate at
            // 100 ms, the armed answer goes out on the first pass from 150 ms on. A line that was
            // already there long enough when the restart arrived is answered in the same pass.
            if (lineBaud() != m_configurationBaud) {
                atRate = false;
            } else if (!atRate) {
                atRate = true;
                atRateSince = now;
            }
            // Tested and cleared under one lock, so each arming leads to a single set of replies.
            answer = m_answerWhenAtRate && atRate && now - atRateSince >= std::chrono::milliseconds(kSettleMs);
            if (answer)
                m_answerWhenAtRate = false;
        }
        // In its configuration mode the modem answers at its configuration rate only.
        if (answer) {
            // Runs outside the block above because sendReplies() locks m_mutex again. The replies
            // begin with an alive status, so the next periodic one is put off by a full period.
            sendReplies();
            nextAlive = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAlivePeriodMs);
        } else if (configuration && lineBaud() == m_configurationBaud &&
                   std::chrono::steady_clock::now() >= nextAlive) {
            sendAlive();
            nextAlive = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAlivePeriodMs);
        }
    }
}

// Called only from serve(), so m_pending needs no lock. It keeps an unfinished frame until later
// reads complete it.
void ModemSim::takeBytes(const std::uint8_t* bytes, std::size_t count)
{
    m_pending.insert(m_pending.end(), bytes, bytes + count);
    std::size_t at = 0;
    std::vector<ModemCommand> commands;
    while (true) {
        // Skips whatever lies before the next '@', such as a line end after the previous frame.
        // With no '@' left, at lands on the end and all pending bytes are discarded.
        const auto start = std::find(m_pending.begin() + static_cast<std::ptrdiff_t>(at), m_pending.end(), '@');
        at = static_cast<std::size_t>(start - m_pending.begin());
        if (m_pending.size() - at < kModemFrameHead)
            break;
        std::size_t length = 0;
        bool hex = true;
        for (std::size_t i = 1; i < kModemFrameHead; ++i) {
            const int digit = modemHexValue(m_pending[at + i]);
            hex = hex && digit >= 0;
            length = length * 16 + static_cast<std::size_t>(std::max(digit, 0));
        }
        // Below 8 bytes the reads of p[5] and p[7] and the payload range would pass the packet's
        // end. After a bad header the search goes on just one byte further, so a real frame that
        // starts inside the noise is still found.
        if (!hex || length < kModemPacketHead || length > kModemMaxPacket) {
            ++at;
            continue;
        }
        if (m_pending.size() - at < kModemFrameHead + length)
            break;
        // For '@0054' the length is 84: the frame takes 89 bytes and its payload is the last 76.
        const std::uint8_t* p = m_pending.data() + at + kModemFrameHead;
        ModemCommand command;
        command.code = p[5];
        command.node = p[7];
        command.payload.assign(p + kModemPacketHead, p + length);
        // Read when the frame is complete; if it came in pieces, this is the rate at the last one.
        command.baud = lineBaud();
        command.at = std::chrono::steady_clock::now();
        commands.push_back(std::move(command));
        at += kModemFrameHead + length;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
    // act() records a command and applies its effect under one lock, so a caller woken here finds
    // the mode already changed.
    for (const ModemCommand& command : commands) {
        act(command);
        m_changed.notify_all();
    }
}

void ModemSim::act(const ModemCommand& command)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Commands for other nodes are recorded as well, but only those for this modem's node change
    // its state.
    m_received.push_back(command);
    if (command.node != kModemNode)
        return;
    switch (command.code) {
    case 20:   // restart into the configuration mode
        m_configuration = true;
        m_answerWhenAtRate = true;
        break;
    case 4:    // a new block: taken, then back to the operating mode
        // A block of the wrong size leaves the stored one as it was, yet the command still ends
        // the configuration mode and cancels an answer not yet sent.
        if (command.payload.size() == kModemUserConfigSize)
            m_userConfig = command.payload;
        m_configuration = false;
        m_answerWhenAtRate = false;
        break;
    case 6:
        m_configuration = false;
        m_answerWhenAtRate = false;
        break;
    default:
        break;
    }
}

} // namespace navhubsim
