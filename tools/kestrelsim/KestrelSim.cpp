#include "KestrelSim.h"

#include "LineSpeed.h"
#include "NmeaSentences.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace kestrelsim {

namespace {

void put16(std::uint8_t* at, std::uint16_t v)
{
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

int hexValue(std::uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr std::size_t kMaxPacket = 4096;

std::uint32_t localTimeOfDayMs()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local {};
    localtime_r(&seconds, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return static_cast<std::uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
}

} // namespace

std::array<std::uint8_t, 61> defaultUserBlock()
{
    std::array<std::uint8_t, 61> b {};
    b[0] = 0xFF;
    put16(&b[2], 0x1234);
    b[6] = 15;
    put16(&b[12], 5);
    put16(&b[14], 4);
    put16(&b[16], 2);
    put16(&b[18], 2);
    put16(&b[20], 3);
    put16(&b[22], 3);
    put16(&b[24], 7);
    put16(&b[34], 3);
    put16(&b[36], 3);
    b[46] = 45;
    put32(&b[49], 1);
    b[57] = 7;
    put16(&b[58], 100);
    return b;
}

KestrelSim::KestrelSim(int masterFd, std::chrono::milliseconds statusPeriod, Observer observer)
    : m_fd(masterFd), m_statusPeriod(statusPeriod), m_observer(std::move(observer)), m_block(defaultUserBlock())
{
    m_thread = std::thread([this] { run(); });
}

KestrelSim::~KestrelSim()
{
    m_stop = true;
    m_thread.join();
}

std::vector<Command> KestrelSim::commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

std::array<std::uint8_t, 61> KestrelSim::userBlock() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_block;
}

void KestrelSim::send(std::uint8_t type, const std::vector<std::uint8_t>& payload)
{
    if (!ratesMatch())
        return;   // lost on a line at another rate
    const std::size_t length = 8 + payload.size();
    std::vector<std::uint8_t> frame(5 + length);
    char start[6];
    std::snprintf(start, sizeof start, "@%04X", static_cast<unsigned>(length));
    std::memcpy(frame.data(), start, 5);
    std::uint8_t* p = frame.data() + 5;
    put16(p, static_cast<std::uint16_t>(length));
    p[2] = kNode;
    p[3] = 0xFF;
    p[4] = static_cast<std::uint8_t>(length - 5);
    p[5] = type;
    p[6] = 0x80;
    p[7] = kNode;
    std::copy(payload.begin(), payload.end(), p + 8);
    writeAll(frame.data(), frame.size());
}

void KestrelSim::writeAll(const std::uint8_t* bytes, std::size_t length)
{
    // A line nobody reads fills the terminal's buffer: wait for room only
    // while the simulator runs, so that stopping it never hangs on a write.
    std::size_t done = 0;
    while (done < length && !m_stop) {
        pollfd writable {m_fd, POLLOUT, 0};
        const int ready = ::poll(&writable, 1, 50);
        if (ready < 0 || (ready > 0 && (writable.revents & (POLLERR | POLLNVAL))))
            return;
        if (ready == 0)
            continue;
        const ssize_t n = ::write(m_fd, bytes + done, length - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

void KestrelSim::sendAttitude(std::string& out, int k)
{
    const double pitch = 10.0 * std::sin(k / 5.0);
    const double roll = 5.0 * std::cos(k / 7.0);
    const double heading = std::fmod(3.0 * k, 360.0);
    char body[96];
    std::snprintf(body, sizeof body, "PKAHH,%.2f,%.2f,%.2f,7", heading, pitch, roll);
    out += nmeasim::frame(body);
}

void KestrelSim::sendReadings()
{
    const int k = m_reading++;
    std::string out;
    if (!m_passthrough) {
        const double range = 20.0 + 8.0 * std::sin(k / 8.0);
        const std::uint32_t time = localTimeOfDayMs();
        char body[96];
        std::snprintf(body, sizeof body, "PKAHA,A,%.2f,%.2f,1,%u", range, range * 0.95, static_cast<unsigned>(time));
        out += nmeasim::frame(body);
        std::snprintf(body, sizeof body, "PKAHA,B,%.2f,%.2f,1,%u", range - 4.0, (range - 4.0) * 0.95,
                      static_cast<unsigned>(time));
        out += nmeasim::frame(body);
    }
    sendAttitude(out, k);
    if (ratesMatch())
        writeAll(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
    if (!m_passthrough)
        m_altitudeLines += 2;
    ++m_attitudeLines;
}

int KestrelSim::baudOfCode(int code)
{
    static constexpr int kRates[] = {4800, 9600, 19200, 38400, 57600, 115200};
    return code >= 2 && code <= 7 ? kRates[code - 2] : 0;
}

bool KestrelSim::ratesMatch() const
{
    const int program = lineBaud();
    return program == 0 || program == m_unitBaud.load();
}

void KestrelSim::restart(int baud)
{
    // Silent until the restart ends; the port then runs at `baud`.
    m_restartEnd = std::chrono::steady_clock::now() + m_statusPeriod;
    m_restartBaud = baud > 0 ? baud : 9600;
}

void KestrelSim::powerCycle() { ++m_powerCycle; }

void KestrelSim::setProgramSide(const std::string& slavePath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_programSide = slavePath;
}

int KestrelSim::lineBaud() const
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        path = m_programSide;
    }
    return path.empty() ? 0 : lineSpeed(path.c_str());
}

void KestrelSim::take(const std::vector<std::uint8_t>& packet, int baud)
{
    Command command;
    command.baud = baud;
    command.type = packet[5];
    command.node = packet[3];
    command.payload.assign(packet.begin() + 8, packet.end());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_commands.push_back(command);
        if (!m_passthrough && command.type == 4 && command.payload.size() == m_block.size())
            std::copy(command.payload.begin(), command.payload.end(), m_block.begin());
    }
    if (m_observer)
        m_observer(command);
    // In pass-through the packets are the attitude sensor's; the unit takes none.
    if (m_passthrough)
        return;
    const auto block = userBlock();
    switch (command.type) {
    case 6:
        restart(baudOfCode(block[22] | (block[23] << 8)));
        return;
    case 20:
        restart(baudOfCode(block[24] | (block[25] << 8)));
        return;
    case 21:
        m_passthrough = true;
        m_unitBaud = 115200;
        return;
    case 16: {
        std::vector<std::uint8_t> version(11, 0);
        version[0] = kVersionByte;
        version[1] = kVersionFormat;   // byte 9 of the reply
        version[10] = kNode;   // byte 18 of the reply
        send(1, version);
        std::vector<std::uint8_t> fpga(14, 0);
        fpga[0] = 2;
        send(57, fpga);
        return;
    }
    case 4:
    case 19:
        send(6, std::vector<std::uint8_t>(block.begin(), block.end()));
        return;
    default:
        return;
    }
}

void KestrelSim::run()
{
    auto nextStatus = std::chrono::steady_clock::now();
    auto nextReading = nextStatus;
    while (!m_stop) {
        auto now = std::chrono::steady_clock::now();
        if (m_powerCycle.load() > 0) {
            --m_powerCycle;
            restart(9600);
        }
        if (m_restartBaud != 0) {
            if (now < m_restartEnd) {
                // Whatever arrives while the unit starts up is lost.
                pollfd pfd {m_fd, POLLIN, 0};
                std::uint8_t lost[512];
                if (::poll(&pfd, 1, 20) > 0 && (pfd.revents & POLLIN))
                    (void)::read(m_fd, lost, sizeof lost);
                continue;
            }
            m_passthrough = false;
            m_unitBaud = m_restartBaud;
            m_restartBaud = 0;
            m_pending.clear();
            m_restartedAtMs = localTimeOfDayMs();
            ++m_restarts;
            now = std::chrono::steady_clock::now();
            nextStatus = now;
            nextReading = now;
        }
        if (!m_passthrough && now >= nextStatus) {
            std::vector<std::uint8_t> status(20, 0);
            status[7] = 0x80;   // byte 15 of the packet
            send(10, status);
            nextStatus = now + m_statusPeriod;
        }
        const auto block = userBlock();
        const int period = block[58] | (block[59] << 8);
        if (period > 0 && now >= nextReading) {
            sendReadings();
            nextReading = now + std::chrono::milliseconds(period);
        }
        pollfd pfd {m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, 20) <= 0 || !(pfd.revents & POLLIN))
            continue;
        std::uint8_t buffer[512];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        // The rate the bytes came at, read once for the whole chunk.
        const int program = lineBaud();
        if (program != 0 && program != m_unitBaud.load())
            continue;   // at another rate the bytes are noise
        m_pending.insert(m_pending.end(), buffer, buffer + n);
        while (true) {
            const auto start = std::find(m_pending.begin(), m_pending.end(), '@');
            m_pending.erase(m_pending.begin(), start);
            if (m_pending.size() < 5)
                break;
            std::size_t length = 0;
            bool hex = true;
            for (int i = 1; i < 5; ++i) {
                const int d = hexValue(m_pending[static_cast<std::size_t>(i)]);
                hex = hex && d >= 0;
                length = length * 16 + static_cast<std::size_t>(d < 0 ? 0 : d);
            }
            if (!hex || length < 8 || length > kMaxPacket) {
                m_pending.erase(m_pending.begin());
                continue;
            }
            if (m_pending.size() < 5 + length)
                break;
            take(std::vector<std::uint8_t>(m_pending.begin() + 5, m_pending.begin() + 5 + static_cast<std::ptrdiff_t>(length)),
                 program);
            m_pending.erase(m_pending.begin(), m_pending.begin() + 5 + static_cast<std::ptrdiff_t>(length));
        }
    }
}

} // namespace kestrelsim
