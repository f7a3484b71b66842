/*
 * Converts ping heads, lines, tails and tail records between structs and datagrams, and packs
 * samples into line data. The ping and zoom streams share their line and tail layouts and differ
 * there only in the type byte; the zoom head has four extra bytes, which the shared head functions
 * handle with a shift. Encoders set the message type themselves. Decoders check type and size
 * before they read fields and return nullopt for a message that does not fit.
 */
#include "sonarsim/PingMessages.h"

#include <stdexcept>

namespace sonarsim {

namespace {

// The header is taken by value so that setting its type leaves the caller's message alone. Bytes
// that no later put call writes stay zero.
Bytes startMessage(CommonHeader header, uint8_t messageType, std::size_t size)
{
    Bytes b(size, 0);
    header.type = messageType;
    writeHeader(b, header);
    return b;
}

// Head fields from offset 8 on; `shift` moves the fields from 24 on (the zoom head has 4 more bytes there).
void writeHeadFields(Bytes& b, const PingHead& m, std::size_t shift)
{
    putU16(b, 8, m.pingWord);
    putU16(b, 10, m.lineFlags);
    putU32(b, 12, m.word12);
    putU32(b, 16, m.word16);
    putU16(b, 20, m.firstLine);
    putU16(b, 22, m.endLine);
    putU32(b, 24 + shift, m.word24);
    putU16(b, 28 + shift, m.beamCount);
    putU16(b, 30 + shift, m.word30);
    // There is room for 12 of these bytes before the compression byte at 44; a larger array would
    // collide with it.
    for (std::size_t i = 0; i < m.bytes32.size(); ++i)
        b[32 + shift + i] = m.bytes32[i];
    putU8(b, 44 + shift, m.compression);
    putU8(b, 45 + shift, m.rangeCompression);
}

// Has to mirror writeHeadFields offset by offset. The caller checks the size first, because the
// bytes32 loop reads d directly.
void readHeadFields(PingHead& m, const uint8_t* d, std::size_t size, std::size_t shift)
{
    m.pingWord = getU16(d, size, 8);
    m.lineFlags = getU16(d, size, 10);
    m.word12 = getU32(d, size, 12);
    m.word16 = getU32(d, size, 16);
    m.firstLine = getU16(d, size, 20);
    m.endLine = getU16(d, size, 22);
    m.word24 = getU32(d, size, 24 + shift);
    m.beamCount = getU16(d, size, 28 + shift);
    m.word30 = getU16(d, size, 30 + shift);
    for (std::size_t i = 0; i < m.bytes32.size(); ++i)
        m.bytes32[i] = d[32 + shift + i];
    m.compression = getU8(d, size, 44 + shift);
    m.rangeCompression = getU8(d, size, 45 + shift);
}

} // namespace

// The byte has two forms. With bit 5 set, the low four bits are the factor itself, so 0x23 gives
// 3; otherwise the low three bits select a power of two, so 0x03 gives 8. Zero in the first form
// and unlisted codes in the second give 1, so the result is never 0 and can be divided by.
unsigned rangeCompressionFactor(uint8_t b)
{
    if (b & 0x20)
        return (b & 0xF) ? (b & 0xF) : 1;
    switch (b & 7) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 8;
    case 4: return 16;
    default: return 1;
    }
}

uint16_t transmittedLineCount(const PingHead& head)
{
    // The division drops an incomplete last group: 100 range lines at factor 8 give 12 transmitted
    // lines.
    return static_cast<uint16_t>(head.rangeLineCount() / rangeCompressionFactor(head.rangeCompression));
}

Bytes encode(const PingHead& m)
{
    Bytes b = startMessage(m.header, type::PingHead, kPingHeadSize);
    writeHeadFields(b, m, 0);
    putU8(b, 46, m.decimationMinusOne);
    putU8(b, 47, m.byte47);
    return b;
}

std::optional<PingHead> decodePingHead(const uint8_t* d, std::size_t size)
{
    auto h = readHeader(d, size);
    // A longer datagram is accepted and its extra bytes are ignored; only a shorter one is
    // refused.
    if (!h || h->type != type::PingHead || size < kPingHeadSize)
        return std::nullopt;
    PingHead m;
    m.header = *h;
    readHeadFields(m, d, size, 0);
    m.decimationMinusOne = d[46];
    m.byte47 = d[47];
    return m;
}

Bytes encode(const ZoomHead& m)
{
    Bytes b = startMessage(m.head.header, type::ZoomHead, kZoomHeadSize);
    // With a shift of 4 the shared fields leave bytes 24 to 27 free and end at 49. The zoom head's
    // own word24 goes into the gap, while m.head.word24 lands at 28.
    writeHeadFields(b, m.head, 4);
    putU32(b, 24, m.word24);
    // Signed values travel as their two's complement bits: -64 is sent as 0xFFC0, and the
    // decoder's cast to int16_t restores it.
    putU16(b, 50, static_cast<uint16_t>(m.centreRange64));
    putU16(b, 52, static_cast<uint16_t>(m.centreAngle64));
    putU16(b, 54, m.zoomFactor1638);
    return b;
}

std::optional<ZoomHead> decodeZoomHead(const uint8_t* d, std::size_t size)
{
    auto h = readHeader(d, size);
    if (!h || h->type != type::ZoomHead || size < kZoomHeadSize)
        return std::nullopt;
    ZoomHead m;
    m.head.header = *h;
    readHeadFields(m.head, d, size, 4);
    m.word24 = getU32(d, size, 24);
    m.centreRange64 = static_cast<int16_t>(getU16(d, size, 50));
    m.centreAngle64 = static_cast<int16_t>(getU16(d, size, 52));
    m.zoomFactor1638 = getU16(d, size, 54);
    return m;
}

Bytes encode(const PingLine& m, bool zoom)
{
    // The limit covers header and data together, and a line that reaches it exactly is allowed.
    if (kPingLineHeaderSize + m.data.size() > kMaxPingLineSize)
        throw std::invalid_argument("a ping line carries at most " + std::to_string(kMaxLineDataSize) + " data bytes");
    Bytes b = startMessage(m.header, zoom ? type::ZoomLine : type::PingLine, kPingLineHeaderSize + m.data.size());
    putU8(b, 8, m.byte8);
    putU8(b, 9, m.pingId);
    // Index and resent flag share this word, so the index is masked before the flag is added.
    putU16(b, 10, static_cast<uint16_t>((m.index & lineword::IndexMask) | (m.resent ? lineword::Resent : 0)));
    putU16(b, 12, m.word12);
    putU16(b, 14, m.word14);
    std::copy(m.data.begin(), m.data.end(), b.begin() + kPingLineHeaderSize);
    return b;
}

std::optional<PingLine> decodePingLine(const uint8_t* d, std::size_t size)
{
    auto h = readHeader(d, size);
    // Lines of both streams are accepted; the caller tells them apart by the type kept in
    // m.header. decodePingTail works the same way.
    if (!h || (h->type != type::PingLine && h->type != type::ZoomLine) || size < kPingLineHeaderSize)
        return std::nullopt;
    PingLine m;
    m.header = *h;
    m.byte8 = d[8];
    m.pingId = d[9];
    const uint16_t word10 = getU16(d, size, 10);
    m.index = word10 & lineword::IndexMask;
    m.resent = word10 & lineword::Resent;
    m.word12 = getU16(d, size, 12);
    m.word14 = getU16(d, size, 14);
    // Everything after the header counts as data, possibly nothing. Its length is not compared
    // with a beam count here, since the line alone is not enough to interpret it.
    m.data.assign(d + kPingLineHeaderSize, d + size);
    return m;
}

Bytes encode(const PingTail& m, bool zoom)
{
    Bytes b = startMessage(m.header, zoom ? type::ZoomTail : type::PingTail, kPingTailSize);
    putU8(b, 8, m.pingId);
    putU8(b, 9, m.byte9);
    putU16(b, 10, m.word10);
    return b;
}

std::optional<PingTail> decodePingTail(const uint8_t* d, std::size_t size)
{
    auto h = readHeader(d, size);
    if (!h || (h->type != type::PingTail && h->type != type::ZoomTail) || size < kPingTailSize)
        return std::nullopt;
    // The initialisers follow the order of PingTail's members, so reordering the struct would
    // silently swap the two bytes.
    return PingTail { *h, d[8], d[9], getU16(d, size, 10) };
}

Bytes packSamples(const std::vector<uint16_t>& samples, bool eightBit)
{
    Bytes b;
    b.reserve(samples.size() * (eightBit ? 1 : 2));
    for (uint16_t s : samples) {
        // An 8-bit sample above 255 throws instead of losing its high bits. 16-bit samples go out
        // high byte first, so 0x1234 becomes 0x12, 0x34.
        if (eightBit) {
            if (s > 0xFF)
                throw std::invalid_argument("an 8-bit line cannot carry the sample " + std::to_string(s));
            b.push_back(static_cast<uint8_t>(s));
        } else {
            b.push_back(static_cast<uint8_t>(s >> 8));
            b.push_back(static_cast<uint8_t>(s));
        }
    }
    return b;
}

std::vector<uint16_t> unpackSamples(const uint8_t* d, std::size_t size, bool eightBit)
{
    std::vector<uint16_t> out;
    if (eightBit) {
        out.assign(d, d + size);
    } else {
        out.reserve(size / 2);
        // An odd byte at the end is ignored: five bytes give two samples.
        for (std::size_t i = 0; i + 1 < size; i += 2)
            out.push_back(static_cast<uint16_t>(d[i] << 8 | d[i + 1]));
    }
    return out;
}

Bytes encode(const TailRecord& m)
{
    // This record has a layout of its own, written without writeHeader. Byte 9 is never written
    // and so stays zero, which decodeTailRecord requires.
    Bytes b(kTailRecordSize, 0);
    b[0] = type::TailRecord;
    b[1] = m.linkVersion;
    putU16(b, 2, m.deviceId);
    putU16(b, 4, m.word4);
    b[6] = m.byte6;
    b[7] = m.byte7;
    b[8] = m.pingId;
    putU16(b, 10, m.word10);
    putU16(b, 12, m.gapCount);
    putU16(b, 14, m.reRequestCount);
    putU16(b, 16, m.wholePingRequestCount);
    putU16(b, 18, m.interFrameGap);
    putU32(b, 20, m.deviceReceivedCount);
    putU32(b, 24, m.socketErrorCount);
    putU32(b, 28, m.lostLines);
    putU32(b, 32, m.networkReceivedCount);
    return b;
}

std::optional<TailRecord> decodeTailRecord(const uint8_t* d, std::size_t size)
{
    // No readHeader call stands before the reads here, so null and size are tested first, before
    // d[0] and d[9] are touched.
    if (d == nullptr || size != kTailRecordSize || d[0] != type::TailRecord || d[9] != 0)
        return std::nullopt;
    TailRecord m;
    m.linkVersion = d[1];
    m.deviceId = getU16(d, size, 2);
    m.word4 = getU16(d, size, 4);
    m.byte6 = d[6];
    m.byte7 = d[7];
    m.pingId = d[8];
    m.word10 = getU16(d, size, 10);
    m.gapCount = getU16(d, size, 12);
    m.reRequestCount = getU16(d, size, 14);
    m.wholePingRequestCount = getU16(d, size, 16);
    m.interFrameGap = getU16(d, size, 18);
    m.deviceReceivedCount = getU32(d, size, 20);
    m.socketErrorCount = getU32(d, size, 24);
    m.lostLines = getU32(d, size, 28);
    m.networkReceivedCount = getU32(d, size, 32);
    return m;
}

} // namespace sonarsim
