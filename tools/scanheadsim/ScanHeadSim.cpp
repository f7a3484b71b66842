/*
 * Plays a sonar head at the far end of a serial line. Commands read from the descriptor arrive in
 * answer, which stores the parameters or user block they carry, records them and sends the replies
 * a head would give. Each send method builds a payload, frame puts the packet head before it, and
 * write puts the bytes on the line. Pings are built from the latest stored parameters, either by
 * the caller or by a rotation thread. m_mutex guards the stored state and m_writeMutex keeps
 * packets from mixing on the line.
 */
#include "ScanHeadSim.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace scanheadsim {

namespace {

constexpr std::uint8_t kAliveType = 0x0A;
constexpr std::uint8_t kVersionReply = 1;
constexpr std::uint8_t kScanReply = 2;
constexpr std::uint8_t kUserBlockReply = 6;
constexpr std::uint8_t kAuxTextReply = 8;
constexpr std::uint8_t kRemoteControlReply = 11;
// The whole packet's size, head included, so the payload is 32 - 8 = 24 bytes.
constexpr std::size_t kRemoteControlSize = 32;
constexpr std::uint8_t kFpgaVersionReply = 57;
constexpr std::uint8_t kFpgaCalibrationReply = 63;
constexpr std::uint8_t kUserConfigCommand = 4;
constexpr std::uint8_t kRebootCommand = 6;
constexpr std::uint8_t kParamsCommand = 10;
constexpr std::uint8_t kOnlineCommand = 16;
// The alive status's flag byte: ready (bit 7), online (bit 6).
constexpr std::uint8_t kReadyFlag = 0x80;
constexpr std::uint8_t kOnlineFlag = 0x40;
// Packet offsets count from the binary length word, after '@' and the four hex digits. The payload
// starts at offset 8, so field offsets below have this subtracted to index into the payload.
constexpr std::size_t kPacketHead = 8;
constexpr std::size_t kParamsBlock = 67;
constexpr std::size_t kDigitalUserBlock = 238;
// Counted from packet offset 0: the payload holds 35 bytes of fields before the first sample.
constexpr std::size_t kScanReplyHead = 43;
constexpr std::uint8_t kQueryUserConfigCommand = 19;
constexpr std::size_t kAnalogUserBlock = 186;
constexpr std::size_t kProfilerDigitalUserBlock = 216;
// Eleven bytes of head and twenty values of four bytes make 91.
constexpr std::size_t kAppendedRecord = 91;
constexpr std::size_t kAppendedValues = 20;
// The data reply's total length at +8 counts from byte 12 on.
constexpr std::size_t kTotalLengthBase = kScanReplyHead - 12;

// Low byte first: 0x12345678 is stored as 78 56 34 12. The caller must have sized the buffer, as
// the index is not checked.
void putLong(Bytes& b, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t word(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

std::uint32_t longAt(const Bytes& b, std::size_t at)
{
    // The upper word is widened to unsigned before the shift; as a promoted int, a value from
    // 0x8000 up would shift into the sign bit.
    return static_cast<std::uint32_t>(word(b, at)) | (static_cast<std::uint32_t>(word(b, at + 2)) << 16);
}

void putWord(Bytes& b, std::size_t at, std::uint16_t value)
{
    b[at] = static_cast<std::uint8_t>(value);
    b[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A digital head's user block: the common first bytes, head type 39, serial main port.
Bytes defaultUserBlock()
{
    // Bytes not set here stay zero. The length of this block also decides which user configuration
    // commands answer accepts.
    Bytes block(kDigitalUserBlock, 0);
    block[0] = 0xFF;
    putWord(block, 2, 0x1234);
    putWord(block, 4, static_cast<std::uint16_t>(kDigitalUserBlock));
    block[6] = 15;
    block[12] = 5;
    putWord(block, 14, 4);
    putWord(block, 16, 2);
    putWord(block, 18, 2);
    putWord(block, 20, 3);
    putWord(block, 22, 3);
    putWord(block, 24, 7);
    putWord(block, 34, 3);
    putWord(block, 36, 3);
    block[46] = 39;
    return block;
}

// A profiler head's user block: 0xFF, 0x1234 at 2, its length at 4, 15 at 6, then the
// head's baud and port pairs; an analog block carries its frequencies.
Bytes profilerUserBlock(HeadKind kind)
{
    Bytes block(kind == HeadKind::ProfilerAnalog ? kAnalogUserBlock : kProfilerDigitalUserBlock, 0);
    block[0] = 0xFF;
    // The word at 4 is the block's own length, by which the two kinds are told apart.
    putWord(block, 2, 0x1234);
    putWord(block, 4, static_cast<std::uint16_t>(block.size()));
    putLong(block, 6, 15);
    const std::uint16_t pairs[][2] = {{0, 5}, {4, 2}, {2, 3}, {3, 7}};
    // Pair i goes to the words at 10 + 4i and 12 + 4i, so {3, 7} lands at 22 and 24.
    for (std::size_t i = 0; i < 4; ++i) {
        putWord(block, 10 + 4 * i, pairs[i][0]);
        putWord(block, 12 + 4 * i, pairs[i][1]);
    }
    putWord(block, 34, 3);
    putWord(block, 36, 3);
    if (kind == HeadKind::ProfilerDigital) {
        // Two receive channels that differ, 43 bytes apart from 47: filter start,
        // end and length, sample rate, alpha shading x 10000, TVG slope, MAC
        // blocks, RSSI offset, threshold, detection width and offset.
        for (std::size_t channel = 0; channel < 2; ++channel) {
            // Channel 0 fills fields from 47 to 75 and channel 1 from 90 to 118; the transmitter's
            // fields from 76 lie in the gap between them.
            const std::size_t at = 47 + 43 * channel;
            const std::uint32_t n = static_cast<std::uint32_t>(channel);
            putLong(block, at, 20000 + 10000 * n);
            putLong(block, at + 4, 90000 + 10000 * n);
            putLong(block, at + 8, 1000 + 100 * n);
            putLong(block, at + 12, 400000 + 100000 * n);
            // The shading is 1234 for channel 0 and 1234 + 3766 = 5000 for channel 1.
            putWord(block, at + 16, static_cast<std::uint16_t>(1234 + 3766 * n));
            putWord(block, at + 18, static_cast<std::uint16_t>(100 + 50 * n));
            block[at + 20] = static_cast<std::uint8_t>(4 + n);
            block[at + 23] = static_cast<std::uint8_t>(30 + n);
            block[at + 24] = static_cast<std::uint8_t>(60 + 15 * n);
            putWord(block, at + 25, static_cast<std::uint16_t>(200 + n));
            // A signed value in two's complement: -5 is stored as 0xFFFB.
            putWord(block, at + 27, static_cast<std::uint16_t>(-5 - static_cast<int>(n)));
            block[159 + channel] = static_cast<std::uint8_t>(2 + n);
        }
        // The transmitter: HF frequency, LF start, end, increment and length.
        putLong(block, 76, 12000);
        block[80] = 2;
        block[81] = 9;
        block[82] = 3;
        block[83] = 40;
        putLong(block, 202, 123456);
    }
    if (kind == HeadKind::ProfilerAnalog) {
        // Pan and tilt motors (steps per revolution, speed, limits), CF cycle and motor gains.
        const std::uint16_t motors[] = {3200, 40, 100, 6300, 1600, 20, 50, 3150};
        // The eight words take bytes 110 to 125, right up to the sensor words at 126.
        for (std::size_t i = 0; i < 8; ++i)
            putWord(block, 110 + 2 * i, motors[i]);
        block[180] = 3;
        block[181] = 12;
        block[182] = 5;
        block[184] = 70;
        block[185] = 35;
        putWord(block, 88, kProfilerLfTxKHz);
        putWord(block, 90, kProfilerHfTxKHz);
        putWord(block, 92, kProfilerLfRxKHz);
        putWord(block, 94, kProfilerHfRxKHz);
        // A motor, board revision 6 (DF5) and transmit voltage 3 (24V); per
        // channel the calibration words, slope, twelve sensor words (the
        // offsets west of zero) and the AD low byte.
        block[46] = 1;
        block[76] = 6;
        block[183] = 3;
        for (std::size_t c = 0; c < 2; ++c) {
            const auto n = static_cast<std::uint16_t>(c);
            putWord(block, 100 + 2 * c, static_cast<std::uint16_t>(50000 + n));
            putWord(block, 104 + 2 * c, static_cast<std::uint16_t>(1200 + n));
            putWord(block, 96 + 2 * c, static_cast<std::uint16_t>(90 + n));
            // Channel 0's words start at 126 and channel 1's at 150. The first two of every six
            // are negative: word 0 of channel 1 is -101, while its word 2 is 31. Each word thus
            // differs from its neighbours and from its twin in the other channel, so a mixed-up
            // offset shows.
            for (std::size_t w = 0; w < 12; ++w) {
                const int value = (w % 6 < 2) ? -(100 * static_cast<int>(w + 1) + n) : 10 * static_cast<int>(w + 1) + n;
                putWord(block, 126 + 24 * c + 2 * w, static_cast<std::uint16_t>(value));
            }
            block[178 + c] = static_cast<std::uint8_t>(20 + n);
        }
    }
    return block;
}

bool isProfiler(HeadKind kind) { return kind != HeadKind::ScanningSonar; }

} // namespace

Bytes appendedRecord(std::uint8_t type, const std::vector<std::uint32_t>& values)
{
    Bytes record(kAppendedRecord, 0);
    record[0] = type;
    // Twenty values end exactly at byte 91; another would be written past the record.
    const std::size_t count = std::min(values.size(), kAppendedValues);
    putWord(record, 9, static_cast<std::uint16_t>(values.size()));
    for (std::size_t i = 0; i < count; ++i)
        putLong(record, 11 + 4 * i, values[i]);
    return record;
}

ScanHeadSim::ScanHeadSim(int masterFd, std::uint8_t node, HeadKind kind)
    : m_master(masterFd), m_node(node), m_kind(kind)
{
    m_userBlock = isProfiler(kind) ? profilerUserBlock(kind) : defaultUserBlock();
    // Writes never block: a line nobody reads any more (the program closed
    // its port, or went) must not hold the head when it is asked to go.
    const int flags = ::fcntl(m_master, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
    // Made last, because its callback needs the user block and the descriptor's mode already set.
    m_reader = std::make_unique<v4peer::V4CommandReader>(m_master, [this](const Command& c) { answer(c); });
}

ScanHeadSim::~ScanHeadSim()
{
    // Set first, so that a write waiting on a full line gives up and neither the rotation thread
    // nor the reader's callback holds up the steps below. The reader goes while the members its
    // callback uses still exist.
    m_closing = true;
    stopRotating();
    m_reader.reset();
}

Bytes ScanHeadSim::frame(std::uint8_t node, std::uint8_t type, const Bytes& payload)
{
    // The length counts the eight head bytes and the payload, not '@' and its digits. A payload of
    // 8 gives 16: "@0010", then 10 00, 0xFF, the node, 11, the type, 0x80 and the node, 21 bytes
    // in all with the payload.
    const std::size_t length = kPacketHead + payload.size();
    char head[6];
    std::snprintf(head, sizeof head, "@%04X", static_cast<unsigned>(length & 0xFFFF));
    // Five characters are copied, leaving out the terminator snprintf adds.
    Bytes out(head, head + 5);
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(0xFF);
    out.push_back(node);
    // Only the low byte of the count is kept when a packet is too long for it.
    out.push_back(static_cast<std::uint8_t>(length - 5));
    out.push_back(type);
    out.push_back(0x80);
    out.push_back(node);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Lists the steps of a sector on a circle of 6400, both limits included where the step size meets
// them. Equal limits mean the full circle. A left limit above the right one runs through zero:
// 6300 to 100 by 50 gives 6300, 6350, 0, 50, 100.
std::vector<std::uint16_t> ScanHeadSim::sectorSteps(std::uint16_t left, std::uint16_t right, std::uint8_t step)
{
    std::vector<std::uint16_t> steps;
    // A step of zero would never reach the end of the loop.
    if (step == 0)
        return steps;
    std::uint32_t end = right;
    if (left == right)
        end = left + 6399u;
    else if (left > right)
        end = right + 6400u;
    // Counted in 32 bits, since the unwrapped end can exceed 65535; the modulo brings each step
    // back onto the circle.
    for (std::uint32_t s = left; s <= end; s += step)
        steps.push_back(static_cast<std::uint16_t>(s % 6400u));
    return steps;
}

void ScanHeadSim::answer(const Command& command)
{
    {
        // Held only while state is stored. The replies below lock m_mutex again in sendUserBlock
        // and write, and a std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        // A parameter command of another size changes nothing here but is still recorded below.
        if (command.type == kParamsCommand && command.payload.size() == kParamsBlock) {
            const Bytes& p = command.payload;
            m_params.headControls = word(p, 0);
            m_params.rangeDm = word(p, 21);
            m_params.leftLimit = word(p, 23);
            m_params.rightLimit = word(p, 25);
            m_params.gain = p[29];
            m_params.stepSize = p[36];
            m_params.bins = word(p, 39);
            // Channel c has its transmit frequency at 3 + 4c, receive frequency at 11 + 4c and
            // slope at 31 + 2c, so channel 1 reads from 7, 15 and 33.
            for (int c = 0; c < 2; ++c) {
                m_params.txFreq[c] = longAt(p, 3 + 4 * c);
                m_params.rxFreq[c] = longAt(p, 11 + 4 * c);
                m_params.slope[c] = word(p, 31 + 2 * c);
            }
            m_params.txLen = word(p, 19);
            m_params.gainHf = p[30];
            m_params.adInterval = word(p, 37);
            m_params.lockout = word(p, 43);
            m_paramsReceived = true;
        } else if (command.type == kUserConfigCommand && command.payload.size() == m_userBlock.size()) {
            m_userBlock = command.payload;
        }
        // Recorded under the same lock as the parameters, so whoever sees the command in the list
        // also finds its values in parameters().
        m_received.push_back(command);
    }
    // Waiters are woken before the replies are written, so a command seen by waitForCommand may
    // not be answered yet.
    m_arrived.notify_all();
    // A reboot leaves the stored parameters and user block as they were.
    if (command.type == kRebootCommand) {
        // A restarted head is ready and waits to be brought online.
        sendAlive();
        sendVersion();
        sendFpgaVersion();
        sendUserBlock();
    } else if (command.type == kOnlineCommand) {
        // Brought online, the head names itself, then reports that it is online, so
        // the host has no reason to bring it online again.
        sendVersion();
        sendFpgaVersion();
        sendUserBlock();
        sendAliveFlags(kReadyFlag | kOnlineFlag);
    } else if (command.type == kUserConfigCommand || (isProfiler(m_kind) && command.type == kQueryUserConfigCommand)) {
        sendUserBlock();
    }
}

std::vector<Command> ScanHeadSim::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

// Looks through all commands since the start, so one that came before the call satisfies it at
// once. It cannot tell a second command of the same code from the first.
bool ScanHeadSim::waitForCommand(std::uint8_t code, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_arrived.wait_for(lock, timeout, [&] {
        return std::any_of(m_received.begin(), m_received.end(), [&](const Command& c) { return c.type == code; });
    });
}

bool ScanHeadSim::parametersReceived() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paramsReceived;
}

HeadParameters ScanHeadSim::parameters() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_params;
}

// Counts packets handed to write, including those whose bytes were then lost.
std::size_t ScanHeadSim::sentCount(std::uint8_t type) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<std::size_t>(std::count(m_sentTypes.begin(), m_sentTypes.end(), type));
}

void ScanHeadSim::write(const Bytes& bytes)
{
    // The message type follows '@', the 4 hex digits, the length, 0xFF, node and length - 5.
    constexpr std::size_t kTypeAt = 10;
    if (bytes.size() > kTypeAt) {
        // This lock ends before m_writeMutex is taken, so a write stuck on a full line does not
        // hold up the accessors or the storing of commands.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sentTypes.push_back(bytes[kTypeAt]);
    }
    // Held for the whole packet, across partial writes: a reply and a ping from the rotation
    // thread would otherwise interleave.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    const std::uint8_t* at = bytes.data();
    std::size_t count = bytes.size();
    while (count > 0) {
        const ssize_t n = ::write(m_master, at, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Any other error, or a full line while closing, drops the rest of the packet.
            if (errno != EAGAIN || m_closing.load())
                return;
            // The line is full: wait for its reader, in short turns so that a head asked to go
            // goes; with no reader at all (POLLHUP) the bytes are lost, as on a serial line.
            pollfd room {m_master, POLLOUT, 0};
            if (::poll(&room, 1, 20) > 0 && (room.revents & (POLLHUP | POLLERR)) && !(room.revents & POLLOUT))
                return;
            continue;
        }
        // A write may take only part of the bytes; the next turn goes on from there.
        at += n;
        count -= static_cast<std::size_t>(n);
    }
}

void ScanHeadSim::sendAlive()
{
    // Bytes 8.. of the status: byte 15 of the packet says the head is ready (bit 7).
    sendAliveFlags(kReadyFlag);
}

void ScanHeadSim::sendAliveFlags(std::uint8_t flags)
{
    Bytes status(8, 0);
    // Index 7, the last of the eight status bytes.
    status[15 - kPacketHead] = flags;
    // The packet is changed after framing because the byte to replace belongs to the head: packet
    // offset 2, five bytes further on in the buffer, where frame put 0xFF.
    Bytes packet = frame(m_node, kAliveType, status);
    // A profiler head names itself in byte 2, the node the host asks for its user block.
    if (isProfiler(m_kind))
        packet[5 + 2] = m_node;
    write(packet);
}

Bytes ScanHeadSim::userBlock() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userBlock;
}

void ScanHeadSim::sendVersion()
{
    // Eleven bytes reach just to packet offset 18. The numbers at 12 and 16 are small enough for
    // their low byte, and the bytes above it stay zero.
    Bytes version(11, 0);
    version[0] = 0x21;                      // byte 8: channel frequency codes
    version[12 - kPacketHead] = 4;          // dword at 12: software
    version[16 - kPacketHead] = 7;          // word at 16: build
    version[18 - kPacketHead] = m_node;     // byte 18: the head's node
    write(frame(m_node, kVersionReply, version));
}

void ScanHeadSim::sendUserBlock()
{
    Bytes block;
    {
        // Copied out first, since write takes m_mutex itself.
        std::lock_guard<std::mutex> lock(m_mutex);
        block = m_userBlock;
    }
    write(frame(m_node, kUserBlockReply, block));
}

void ScanHeadSim::sendFpgaVersion()
{
    Bytes identification(14);
    // The bytes come from a function of the index, so a receiver's copy can be compared with the
    // same function.
    for (std::size_t i = 0; i < identification.size(); ++i)
        identification[i] = fpgaVersionByte(i);
    write(frame(m_node, kFpgaVersionReply, identification));
}

// Sent only when asked for by the caller; answer never sends it.
void ScanHeadSim::sendFpgaCalibration()
{
    Bytes calibration(66);
    for (std::size_t i = 0; i < calibration.size(); ++i)
        calibration[i] = fpgaCalibrationByte(i);
    write(frame(m_node, kFpgaCalibrationReply, calibration));
}

void ScanHeadSim::sendAuxText(const std::string& text)
{
    Bytes reply(2, 0);
    // The length word comes first and the text follows without a terminator: "hi" becomes 02 00 68
    // 69.
    putWord(reply, 0, static_cast<std::uint16_t>(text.size()));
    reply.insert(reply.end(), text.begin(), text.end());
    write(frame(m_node, kAuxTextReply, reply));
}

void ScanHeadSim::sendRemoteControl(std::uint16_t buttons, const std::array<std::int16_t, 5>& knobs)
{
    Bytes reply(kRemoteControlSize - kPacketHead, 0);
    // Buttons go to payload index 4 and the five knobs to 8, 10, 12, 14 and 16. A negative knob
    // keeps its two's complement bits, -1 as FF FF.
    putWord(reply, 12 - kPacketHead, buttons);
    for (std::size_t i = 0; i < knobs.size(); ++i)
        putWord(reply, 16 - kPacketHead + 2 * i, static_cast<std::uint16_t>(knobs[i]));
    write(frame(m_node, kRemoteControlReply, reply));
}

void ScanHeadSim::sendProfilerPing(const ProfilerPing& ping)
{
    // One copy for the whole reply, so that new parameters arriving meanwhile cannot mix with the
    // old.
    const HeadParameters p = parameters();
    std::size_t records = 0;
    for (const Bytes& r : ping.appended)
        records += r.size();
    Bytes reply(kScanReplyHead - kPacketHead, 0);
    const auto at = [](std::size_t packetOffset) { return packetOffset - kPacketHead; };
    // With 500 samples and one 91-byte record this is 31 + 500 + 91 = 622.
    putWord(reply, at(8), static_cast<std::uint16_t>(kTotalLengthBase + ping.samples.size() + records));
    reply[at(11)] = ping.appended.empty() ? 0 : 0x80;
    // Sample width and channel come from the ping, not from the host's parameters, so both bits
    // are cleared first. Controls of 0x00C5 with a one-byte ping on channel 2 give 0x0085.
    std::uint16_t status = static_cast<std::uint16_t>(p.headControls & ~0x00C0u);
    if (ping.twoByteSamples)
        status |= 0x0040;
    if (ping.channel2)
        status |= 0x0080;
    putWord(reply, at(13), status);
    putWord(reply, at(15), p.rangeDm);
    reply[at(21)] = ping.channel2 ? p.gainHf : p.gain;
    reply[at(24)] = ping.levelSpan;
    reply[at(25)] = ping.levelLow;
    // The sampling interval the head runs at, in units of 640 ns.
    putWord(reply, at(28), p.adInterval);
    putWord(reply, at(37), static_cast<std::uint16_t>(ping.samples.size()));
    // The samples come before the appended records, and the count at 37 covers the samples alone,
    // which marks where the records begin.
    reply.insert(reply.end(), ping.samples.begin(), ping.samples.end());
    for (const Bytes& r : ping.appended)
        reply.insert(reply.end(), r.begin(), r.end());
    write(frame(m_node, kScanReply, reply));
}

void ScanHeadSim::sendPing(std::uint16_t step)
{
    const HeadParameters p = parameters();
    if (isProfiler(m_kind)) {
        ProfilerPing ping;
        // The channel follows bit 7 of the host's head controls; for a profiler the step only
        // varies the sample pattern.
        ping.channel2 = (p.headControls & 0x0080) != 0;
        for (std::uint16_t bin = 0; bin < p.bins; ++bin)
            ping.samples.push_back(patternSample(step, bin));
        sendProfilerPing(ping);
        return;
    }
    Bytes reply(kScanReplyHead - kPacketHead + p.bins, 0);
    const auto at = [](std::size_t packetOffset) { return packetOffset - kPacketHead; };
    putWord(reply, at(13), p.headControls);
    putWord(reply, at(15), p.rangeDm);
    reply[at(21)] = p.gain;
    putWord(reply, at(30), p.leftLimit);
    putWord(reply, at(32), p.rightLimit);
    reply[at(34)] = p.stepSize;
    putWord(reply, at(35), step);
    putWord(reply, at(37), p.bins);
    // The samples start at payload index 43 - 8 = 35, where the fields end.
    for (std::uint16_t bin = 0; bin < p.bins; ++bin)
        reply[at(kScanReplyHead) + bin] = patternSample(step, bin);
    write(frame(m_node, kScanReply, reply));
}

// Sends one pass over the sector on the caller's thread and returns the steps used. The steps are
// fixed at the start, but sendPing reads the parameters anew, so a change during the pass shows in
// the later pings' contents.
std::vector<std::uint16_t> ScanHeadSim::sweep()
{
    const HeadParameters p = parameters();
    const std::vector<std::uint16_t> steps = sectorSteps(p.leftLimit, p.rightLimit, p.stepSize);
    for (std::uint16_t step : steps)
        sendPing(step);
    return steps;
}

void ScanHeadSim::startRotating(std::chrono::milliseconds period)
{
    // The exchange makes a second start do nothing while the head already turns.
    if (m_rotating.exchange(true))
        return;
    m_rotation = std::thread([this, period] {
        std::uint16_t pings = 0;
        // A profiler has no sector: its pings are simply numbered, going back to 0 after 65535.
        // This loop ends only when rotation is stopped, so such a head never enters the one below.
        while (m_rotating.load() && isProfiler(m_kind)) {
            sendPing(pings++);
            std::this_thread::sleep_for(period);
        }
        while (m_rotating.load()) {
            // Read again for each pass, so new limits take effect when the current pass is done.
            const HeadParameters p = parameters();
            for (std::uint16_t step : sectorSteps(p.leftLimit, p.rightLimit, p.stepSize)) {
                // Checked before every ping, so a stop need not wait for the pass to end.
                if (!m_rotating.load())
                    return;
                sendPing(step);
                std::this_thread::sleep_for(period);
            }
        }
    });
}

void ScanHeadSim::stopRotating()
{
    // The flag must fall before the join, or the thread would never finish. The joinable test
    // allows a stop without a start, and joining leaves m_rotation free for another start.
    m_rotating = false;
    if (m_rotation.joinable())
        m_rotation.join();
}

} // namespace scanheadsim
