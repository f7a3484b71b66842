/*
 * Plays the sensor's side of the serial line: commands come in through the reader's callback, and
 * framed packets go out on the same descriptor. answer() records a command and updates the node or
 * user block under m_mutex, then releases it and sends the matching replies. A scripted cast runs
 * on its own thread and sends data replies alongside those answers. Both paths end in write(),
 * where a second mutex keeps packets whole. One condition variable, m_arrived, wakes those waiting
 * for commands and those waiting for the cast to end.
 */
#include "BathySim.h"

#include "core/V4Frame.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace bathysim {

namespace {

// Reply offsets count from the start of the packet, but the payload starts after these 8 bytes, so
// packet byte 12 is payload byte 4. The two reply sizes below include the head; the user block
// sizes do not.
constexpr std::size_t kPacketHead = 8;
constexpr std::size_t kV3Block = 250;
constexpr std::size_t kV7Block = 219;
constexpr std::size_t kV3Reply = 78;
constexpr std::size_t kV7Reply = 75;

// Low byte first, whatever the host's order: 0x1234 at 2 stores 0x34, then 0x12. The caller must
// have sized the buffer, as nothing here grows it.
void putWord(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void putLong(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void putDouble(Bytes& b, std::size_t at, double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        b[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

} // namespace

double defaultDqCoefficient(int i) { return -3.75 + 1.125 * i; }

Bytes defaultUserBlock(Generation generation)
{
    const bool v7 = generation == Generation::V7;
    Bytes block(v7 ? kV7Block : kV3Block, 0);
    block[0] = 0xFF;
    putWord(block, 2, 0x1234);
    putWord(block, 4, static_cast<std::uint16_t>(block.size()));
    block[6] = v7 ? 15 : 3;
    putWord(block, 14, 4);   // ArcNet 156
    putWord(block, 24, 7);   // serial 115200
    putWord(block, 36, 7);   // aux 115200
    if (!v7) {
        putLong(block, 46, 100234);
        for (int i = 0; i < 14; ++i)
            putDouble(block, 50 + 8 * i, defaultDqCoefficient(i));
        putLong(block, 170, 200345);
        for (int i = 0; i < 5; ++i)
            putDouble(block, 174 + 8 * i, 0.5 + i);
        // The V3 layout ends here. From byte 46 on, the offsets below hold for V7 only.
        return block;
    }
    block[46] = 40;
    putLong(block, 47, 7001);
    putLong(block, 51, 100234);
    putLong(block, 55, 200345);
    putLong(block, 59, 200000);
    block[70] = 0;   // RS232
    putWord(block, 72, 1000);
    const std::uint16_t boards[4] = {0x1A6C, 0x2000, 0x1C6C, 0x0E21};
    for (int i = 0; i < 4; ++i)
        putWord(block, 75 + 2 * i, boards[i]);
    block[83] = 0;
    for (int i = 0; i < 4; ++i)
        block[84 + i] = static_cast<std::uint8_t>(10 + i);
    for (int i = 0; i < 6; ++i)
        block[88 + i] = static_cast<std::uint8_t>(0xA0 + i);
    for (int i = 0; i < 14; ++i)
        putDouble(block, 96 + 8 * i, defaultDqCoefficient(i));
    // Fills bytes 217 and 218, the last two of the 219-byte block.
    putWord(block, 217, 50);
    return block;
}

std::vector<CastSample> descent(double depthM, int steps, double seabedM)
{
    std::vector<CastSample> samples;
    constexpr double kDensity = 1025.0;
    constexpr double kGravity = 9.80665;
    // Both ends are included, so 200 steps give 201 samples, and 0 steps give a single one at the
    // surface.
    for (int i = 0; i <= steps; ++i) {
        const double depth = depthM * i / std::max(1, steps);
        CastSample s;
        // Pascals over 100 give millibars: 10 m adds about 1005.18, for 2018.43 mbar absolute.
        s.pressureMbar = 1013.25 + depth * kDensity * kGravity / 100.0;
        // The floor of 1.0 avoids dividing by zero at depth 0. A cast shallower than 1 m therefore
        // cools only part of the way: 0.5 m ends at 10 degrees.
        s.temperatureC = 15.0 - 10.0 * depth / std::max(1.0, depthM);
        s.conductivityMsCm = 42.0 - 6.0 * depth / std::max(1.0, depthM);
        s.altitudeM = std::max(0.0, seabedM - depth);
        samples.push_back(s);
    }
    return samples;
}

std::string barometerLine(double mbar)
{
    char line[64];
    std::snprintf(line, sizeof line, "B %.2f hPa\r\n", mbar);
    return line;
}

BathySim::BathySim(int masterFd, std::uint8_t node, Generation generation)
    : m_master(masterFd), m_node(node), m_generation(generation), m_userBlock(defaultUserBlock(generation))
{
    // Created last, since its callback uses the mutex, the block and the node.
    m_reader = std::make_unique<v4peer::V4CommandReader>(m_master, [this](const Command& c) { answer(c); });
}

BathySim::~BathySim()
{
    // The cast thread uses this object and must be joined before its members go; destroying a
    // joinable std::thread would end the process.
    stopCast();
    m_reader.reset();
}

Bytes BathySim::frame(std::uint8_t node, std::uint8_t type, const Bytes& payload)
{
    return echowright::framedPacket(node, type, payload.data(), static_cast<std::uint32_t>(payload.size()));
}

void BathySim::answer(const Command& command)
{
    bool blockTaken = false;
    {
        // The lock must end before the replies: sendUserBlock() takes m_mutex again through
        // userBlock() and would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        // A block of another size, such as 219 bytes sent to a V3 unit, is recorded but neither
        // stored nor answered.
        if (command.type == kUserBlockCommand && command.payload.size() == m_userBlock.size()) {
            m_userBlock = command.payload;
            blockTaken = true;
        }
        // Set before the reply, so the version packet already carries the new node.
        if (command.type == kNodeChangeCommand && command.payload.size() >= 2)
            m_node = command.payload[0];
        m_received.push_back(command);
    }
    // Waiters wake before the reply is written, so a successful waitForCommand() does not mean
    // that the answer has gone out.
    m_arrived.notify_all();
    if (command.type == kRebootCommand)
        sendStartUp();
    else if (blockTaken)
        sendUserBlock();
    else if (command.type == kNodeChangeCommand)
        sendVersion();
}

std::vector<Command> BathySim::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

bool BathySim::waitForCommand(std::uint8_t code, std::chrono::milliseconds timeout, std::size_t count) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_arrived.wait_for(lock, timeout, [&] {
        return static_cast<std::size_t>(std::count_if(m_received.begin(), m_received.end(),
                                                      [&](const Command& c) { return c.type == code; })) >= count;
    });
}

Bytes BathySim::userBlock() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userBlock;
}

void BathySim::write(const Bytes& bytes)
{
    // Held for the whole packet, because one packet may take several partial writes and a cast
    // reply could otherwise land inside an answer.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    const std::uint8_t* at = bytes.data();
    std::size_t count = bytes.size();
    while (count > 0) {
        const ssize_t n = ::write(m_master, at, count);
        if (n < 0) {
            // Retried at once, so a full non-blocking line spins here; other errors drop the rest
            // of the packet.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        at += n;
        count -= static_cast<std::size_t>(n);
    }
}

void BathySim::sendAlive() { write(frame(m_node, kAliveType, Bytes(8, 0))); }

void BathySim::sendVersion()
{
    Bytes version(19 - kPacketHead, 0);
    version[0] = 3;                                      // byte 8: version code
    putLong(version, 12 - kPacketHead, 512);             // byte 12: version number
    putWord(version, 16 - kPacketHead, 7);               // byte 16: extra
    version[18 - kPacketHead] = m_node;                  // byte 18: node
    write(frame(m_node, kVersionReply, version));
}

void BathySim::sendUserBlock() { write(frame(m_node, kUserBlockReply, userBlock())); }

void BathySim::sendFpgaVersion()
{
    Bytes body(22 - kPacketHead, 0);
    body[0] = 0x0A;                          // byte 8
    putWord(body, 15 - kPacketHead, 3);      // byte 15
    body[17 - kPacketHead] = 12;             // byte 17
    write(frame(m_node, kFpgaVersionReply, body));
}

void BathySim::sendFpgaCalibration()
{
    Bytes body(74 - kPacketHead, 0);
    // Sixteen rows of 4 bytes fill 64 of the 66 payload bytes; the last two stay zero.
    for (int row = 0; row < 16; ++row) {
        putWord(body, 4 * row, static_cast<std::uint16_t>(1000 + row));
        // Negative values are stored as two's complement: row 1 gives 0xFFFF.
        putWord(body, 4 * row + 2, static_cast<std::uint16_t>(-row));
    }
    write(frame(m_node, kFpgaCalibrationReply, body));
}

void BathySim::sendStartUp()
{
    sendAlive();
    sendVersion();
    if (m_generation == Generation::V7) {
        sendFpgaVersion();
        sendFpgaCalibration();
    }
    sendUserBlock();
}

void BathySim::sendDataReply(const CastSample& sample)
{
    const bool v7 = m_generation == Generation::V7;
    Bytes body((v7 ? kV7Reply : kV3Reply) - kPacketHead, 0);
    std::uint16_t sequence = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The count runs on across casts and wraps from 65535 to 0, taking the field at byte 12
        // back to 0 with it.
        sequence = m_sequence++;
    }
    const auto at = [](std::size_t packetOffset) { return packetOffset - kPacketHead; };
    putWord(body, at(8), sequence);
    body[at(10)] = v7 ? 26 : 7;
    body[at(11)] = 0x03;   // CT cell and altitude present
    putLong(body, at(12), static_cast<std::uint32_t>(sequence) * 100u);
    putDouble(body, at(16), sample.pressureMbar);
    putDouble(body, at(24), sample.temperatureC);
    putDouble(body, at(32), sample.conductivityMsCm);
    putDouble(body, at(40), sample.altitudeM);
    write(frame(m_node, kDataReply, body));
}

void BathySim::startCast(std::vector<CastSample> samples, std::chrono::milliseconds period)
{
    // The old thread must be joined first: assigning over a joinable thread ends the process, and
    // its last act would set m_castDone again after the reset below.
    stopCast();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_castDone = false;
    }
    // Set before the thread starts, or its loop could break at the first sample.
    m_casting = true;
    m_cast = std::thread([this, samples = std::move(samples), period] {
        for (const CastSample& sample : samples) {
            if (!m_casting.load())
                break;
            sendDataReply(sample);
            std::this_thread::sleep_for(period);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Also reached when stopCast() cuts the cast short, so waiters wake then too. After a
            // full cast it comes one period after the last sample.
            m_castDone = true;
        }
        m_arrived.notify_all();
    });
}

bool BathySim::waitForCast(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_arrived.wait_for(lock, timeout, [&] { return m_castDone; });
}

// Does nothing when no cast was started. Otherwise it may block for the rest of the current send
// and sleep, as the flag is read only between samples.
void BathySim::stopCast()
{
    m_casting = false;
    if (m_cast.joinable())
        m_cast.join();
}

} // namespace bathysim
