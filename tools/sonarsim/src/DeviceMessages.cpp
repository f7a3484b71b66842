/*
 * Converts device messages between structs and datagram bytes. Encoders get a zeroed buffer with
 * header and type from start, then put their fields at fixed offsets from byte 8 on; most decoders
 * let expect check type and exact size first and give nullopt on a mismatch. Three messages share
 * the DeviceSetup type and are told apart by the word at offset 8. Mdio has a variable length,
 * DeviceStatus may be longer than its fields, and ProgressRecord has a layout of its own without
 * the common header. An offset changed in an encoder must change in its decoder too.
 */
#include "sonarsim/DeviceMessages.h"

#include <algorithm>

namespace sonarsim {

namespace {

// The type byte always names the message kind, whatever the header says.
Bytes start(const CommonHeader& h, uint8_t t, std::size_t size)
{
    // The zero fill counts: bytes that an encoder does not write go out as zero.
    Bytes b(size, 0);
    // The header goes in first and the type byte after it, so a caller may leave header.type
    // unset. With the two lines swapped, the header's type would win.
    writeHeader(b, h);
    b[0] = t;
    return b;
}

// The header when the message has the given type and exactly `size` bytes.
std::optional<CommonHeader> expect(const Bytes& b, uint8_t t, std::size_t size)
{
    // Decoders read fixed offsets after this check, some by plain indexing, so the size has to be
    // settled here. Longer messages are refused as well as shorter ones.
    if (b.size() != size)
        return std::nullopt;
    auto h = readHeader(b);
    if (!h || h->type != t)
        return std::nullopt;
    return h;
}

uint32_t u32(const Bytes& b, std::size_t o) { return getU32(b.data(), b.size(), o); }
uint16_t u16(const Bytes& b, std::size_t o) { return getU16(b.data(), b.size(), o); }

// Nothing here checks bounds: the caller must have made b at least offset + N bytes long. N comes
// from the array, so the message struct decides how much is copied.
template <std::size_t N>
void putBlock(Bytes& b, std::size_t offset, const std::array<uint8_t, N>& data)
{
    std::copy(data.begin(), data.end(), b.begin() + offset);
}

// The counterpart of putBlock, with the same need: call it only after expect has accepted the
// size.
template <std::size_t N>
void getBlock(const Bytes& b, std::size_t offset, std::array<uint8_t, N>& data)
{
    std::copy(b.begin() + offset, b.begin() + offset + N, data.begin());
}

} // namespace

Bytes encode(const StayAlive& m)
{
    return start(m.header, type::StayAlive, length::StayAlive);
}

std::optional<StayAlive> decodeStayAlive(const Bytes& b)
{
    auto h = expect(b, type::StayAlive, length::StayAlive);
    if (!h)
        return std::nullopt;
    return StayAlive { *h };
}

Bytes encode(const FlashWrite& m)
{
    Bytes b = start(m.header, type::WriteToFlash, length::WriteToFlash);
    putU32(b, 8, m.address);
    putU32(b, 12, m.flags);
    putBlock(b, 16, m.data);
    return b;
}

std::optional<FlashWrite> decodeFlashWrite(const Bytes& b)
{
    auto h = expect(b, type::WriteToFlash, length::WriteToFlash);
    if (!h)
        return std::nullopt;
    FlashWrite m;
    m.header = *h;
    m.address = u32(b, 8);
    m.flags = u32(b, 12);
    getBlock(b, 16, m.data);
    return m;
}

Bytes encode(const FlashRead& m)
{
    Bytes b = start(m.header, type::ReadFromFlash, length::ReadFromFlash);
    putU32(b, 8, m.address);
    return b;
}

std::optional<FlashRead> decodeFlashRead(const Bytes& b)
{
    auto h = expect(b, type::ReadFromFlash, length::ReadFromFlash);
    if (!h)
        return std::nullopt;
    return FlashRead { *h, u32(b, 8) };
}

// Tells which DeviceSetup message this is, so that a caller can pick the matching decoder. It
// needs 12 bytes because the sub-command fills offsets 8 to 11, and the size test comes first so
// that b[0] exists. The total length is left for the decoder to check.
std::optional<uint32_t> setupSubCommand(const Bytes& b)
{
    if (b.size() < 12 || b[0] != type::DeviceSetup)
        return std::nullopt;
    return u32(b, 8);
}

// The sub-command is written from the constant and has no field in the struct, so a caller cannot
// send this layout under another sub-command.
Bytes encode(const ProgramDeviceId& m)
{
    Bytes b = start(m.header, type::DeviceSetup, length::ProgramDeviceId);
    putU32(b, 8, setup::ProgramDeviceId);
    putU32(b, 12, m.word12);
    putU32(b, 16, m.newId);
    putU32(b, 20, m.word20);
    putU32(b, 24, m.word24);
    return b;
}

std::optional<ProgramDeviceId> decodeProgramDeviceId(const Bytes& b)
{
    auto h = expect(b, type::DeviceSetup, length::ProgramDeviceId);
    // Type and size do not settle the kind of a setup message, so the sub-command must match as
    // well. The test on h stands first so that the word is read only from a message of the right
    // length.
    if (!h || u32(b, 8) != setup::ProgramDeviceId)
        return std::nullopt;
    return ProgramDeviceId { *h, u32(b, 12), u32(b, 16), u32(b, 20), u32(b, 24) };
}

Bytes encode(const AltIpAddress& m)
{
    Bytes b = start(m.header, type::DeviceSetup, length::AltIpAddress);
    putU32(b, 8, setup::AltIpAddress);
    putU32(b, 12, m.word12);
    // a1 is the most significant byte of the little-endian word, so it comes last.
    for (int i = 0; i < 4; ++i) {
        // Address {1, 2, 3, 4} goes out as bytes 4, 3, 2, 1 at offsets 16 to 19, which read back
        // as the word 0x01020304. The mask is reversed the same way, and the decoder undoes both
        // with the same 3 - i.
        b[16 + i] = m.address[3 - i];
        b[20 + i] = m.mask[3 - i];
    }
    putU32(b, 24, m.wordA);
    putU32(b, 28, m.wordB);
    return b;
}

std::optional<AltIpAddress> decodeAltIpAddress(const Bytes& b)
{
    auto h = expect(b, type::DeviceSetup, length::AltIpAddress);
    if (!h || u32(b, 8) != setup::AltIpAddress)
        return std::nullopt;
    AltIpAddress m;
    m.header = *h;
    m.word12 = u32(b, 12);
    for (int i = 0; i < 4; ++i) {
        m.address[3 - i] = b[16 + i];
        m.mask[3 - i] = b[20 + i];
    }
    m.wordA = u32(b, 24);
    m.wordB = u32(b, 28);
    return m;
}

Bytes encode(const ImageValidMarker& m)
{
    Bytes b = start(m.header, type::DeviceSetup, length::ImageValidMarker);
    putU32(b, 8, setup::ImageValidMarker);
    putU32(b, 12, m.word12);
    putU32(b, 16, m.value);
    return b;
}

std::optional<ImageValidMarker> decodeImageValidMarker(const Bytes& b)
{
    auto h = expect(b, type::DeviceSetup, length::ImageValidMarker);
    if (!h || u32(b, 8) != setup::ImageValidMarker)
        return std::nullopt;
    return ImageValidMarker { *h, u32(b, 12), u32(b, 16) };
}

Bytes encode(const FlashInfoRequest& m)
{
    Bytes b = start(m.header, type::ReadFlashInfoBlock, length::ReadFlashInfoBlock);
    putU32(b, 8, m.index);
    return b;
}

std::optional<FlashInfoRequest> decodeFlashInfoRequest(const Bytes& b)
{
    auto h = expect(b, type::ReadFlashInfoBlock, length::ReadFlashInfoBlock);
    if (!h)
        return std::nullopt;
    return FlashInfoRequest { *h, u32(b, 8) };
}

// Sorts the raw word into a kind. Values 1, 2 and 9 have a meaning only when the upper 24 bits are
// zero: 0x00000009 is RestartIntoBootLoader, while 0x00000109 is Other. Unknown words stay in
// word8, so decoding and encoding again does not lose them.
RebootCommand::Kind RebootCommand::kind() const
{
    if (word8 == 2)
        return Kind::Inhibit;
    if ((word8 & 0xFFFFFF00u) != 0)
        return Kind::Other;
    if ((word8 & 0xFF) == 1)
        return Kind::Restart;
    if ((word8 & 0xFF) == 9)
        return Kind::RestartIntoBootLoader;
    return Kind::Other;
}

// Builds the words that kind() recognises, so the 1 and 9 here must stay in step with the tests
// there.
RebootCommand RebootCommand::restart(bool intoBootLoader)
{
    RebootCommand m;
    m.word8 = intoBootLoader ? 9 : 1;
    return m;
}

RebootCommand RebootCommand::inhibit()
{
    RebootCommand m;
    m.word8 = 2;
    return m;
}

Bytes encode(const RebootCommand& m)
{
    Bytes b = start(m.header, type::Reboot, length::Reboot);
    putU32(b, 8, m.word8);
    return b;
}

std::optional<RebootCommand> decodeReboot(const Bytes& b)
{
    auto h = expect(b, type::Reboot, length::Reboot);
    if (!h)
        return std::nullopt;
    RebootCommand m;
    m.header = *h;
    m.word8 = u32(b, 8);
    return m;
}

// One layout serves several message types, so here the type is taken from the header. Unlike with
// the other encoders, the caller must set header.type, and the decoder has to be told which type
// to expect.
Bytes encode(const WordCommand& m)
{
    Bytes b = start(m.header, m.header.type, length::WordCommand);
    putU32(b, 8, m.word8);
    return b;
}

std::optional<WordCommand> decodeWordCommand(const Bytes& b, uint8_t expectedType)
{
    auto h = expect(b, expectedType, length::WordCommand);
    if (!h)
        return std::nullopt;
    return WordCommand { *h, u32(b, 8) };
}

Bytes encode(const ProductionTest& m)
{
    Bytes b = start(m.header, type::ProductionTest, length::ProductionTest);
    putU32(b, 8, m.a);
    putU32(b, 12, m.b);
    putU8(b, 16, m.flag);
    return b;
}

std::optional<ProductionTest> decodeProductionTest(const Bytes& b)
{
    auto h = expect(b, type::ProductionTest, length::ProductionTest);
    if (!h)
        return std::nullopt;
    return ProductionTest { *h, u32(b, 8), u32(b, 12), b[16] };
}

Bytes encode(const RetryRequest& m)
{
    Bytes b = start(m.header, type::RequestRetry, length::RequestRetry);
    putU16(b, 8, m.requestType);
    putU16(b, 10, m.firstLine);
    putU16(b, 12, m.lineCount);
    putU16(b, 14, m.word14);
    return b;
}

std::optional<RetryRequest> decodeRetryRequest(const Bytes& b)
{
    auto h = expect(b, type::RequestRetry, length::RequestRetry);
    if (!h)
        return std::nullopt;
    return RetryRequest { *h, u16(b, 8), u16(b, 10), u16(b, 12), u16(b, 14) };
}

Bytes encode(const NetworkConfig& m)
{
    Bytes b = start(m.header, type::NetworkConfig, length::NetworkConfig);
    putU8(b, 8, m.interFrameGap1);
    putU8(b, 9, m.interFrameGap2);
    putU8(b, 10, m.advertiseGigabit);
    putU8(b, 11, m.rateAdaptionFlags);
    putU32(b, 12, m.serialRateCode);
    putU16(b, 16, m.interPacketGap);
    putU16(b, 18, m.routingWord);
    putU16(b, 20, m.fixedValue);
    return b;
}

std::optional<NetworkConfig> decodeNetworkConfig(const Bytes& b)
{
    auto h = expect(b, type::NetworkConfig, length::NetworkConfig);
    if (!h)
        return std::nullopt;
    NetworkConfig m;
    m.header = *h;
    m.interFrameGap1 = b[8];
    m.interFrameGap2 = b[9];
    m.advertiseGigabit = b[10];
    m.rateAdaptionFlags = b[11];
    m.serialRateCode = u32(b, 12);
    m.interPacketGap = u16(b, 16);
    m.routingWord = u16(b, 18);
    m.fixedValue = u16(b, 20);
    return m;
}

Bytes encode(const MdioMessage& m)
{
    // Entries beyond the entry area are left out, which keeps the length word within the limit
    // that decodeMdio accepts.
    const std::size_t words = std::min(m.entries.size(), kMdioEntryAreaSize / 2);
    // The length word counts itself and the entries but not the header. Three entries give 2 + 2 *
    // 3 = 8, with the entries at offsets 10 to 15.
    const auto lengthWord = static_cast<uint16_t>(2 + 2 * words);
    Bytes b = start(m.header, type::Mdio, kHeaderSize + lengthWord);
    putU16(b, 8, lengthWord);
    for (std::size_t i = 0; i < words; ++i)
        putU16(b, 10 + 2 * i, m.entries[i]);
    return b;
}

std::optional<MdioMessage> decodeMdio(const Bytes& b)
{
    // The expected size depends on the length word, so that word must be readable before expect
    // can run.
    if (b.size() < 10)
        return std::nullopt;
    const uint16_t lengthWord = u16(b, 8);
    // A value below 2 could not cover the length word itself, and an odd one would leave half an
    // entry at the end of the loop below. A length word of exactly 2 is valid and gives no
    // entries.
    if (lengthWord < 2 || lengthWord % 2 != 0 || lengthWord > 2 + kMdioEntryAreaSize)
        return std::nullopt;
    auto h = expect(b, type::Mdio, kHeaderSize + lengthWord);
    if (!h)
        return std::nullopt;
    MdioMessage m;
    m.header = *h;
    for (std::size_t o = 10; o < b.size(); o += 2)
        m.entries.push_back(u16(b, o));
    return m;
}

Bytes encode(const OfflineConfig& m)
{
    Bytes b = start(m.header, type::OfflineConfig, length::OfflineConfig);
    putU8(b, 8, m.flags);
    return b;
}

std::optional<OfflineConfig> decodeOfflineConfig(const Bytes& b)
{
    auto h = expect(b, type::OfflineConfig, length::OfflineConfig);
    if (!h)
        return std::nullopt;
    return OfflineConfig { *h, b[8] };
}

Bytes encode(const ResetMaxTemps& m)
{
    Bytes b = start(m.header, type::ResetMaxTemps, length::ResetMaxTemps);
    putU16(b, 8, m.word8);
    return b;
}

std::optional<ResetMaxTemps> decodeResetMaxTemps(const Bytes& b)
{
    auto h = expect(b, type::ResetMaxTemps, length::ResetMaxTemps);
    if (!h)
        return std::nullopt;
    return ResetMaxTemps { *h, u16(b, 8) };
}

// The fields are packed without alignment: rateCode starts at 9, fixedValue at 15 and baudRate at
// 18. They have to be placed one by one, as a plain struct laid over the bytes would get padding.
Bytes encode(const SerialConfig& m)
{
    Bytes b = start(m.header, type::SerialConfig, length::SerialConfig);
    putU8(b, 8, m.port);
    putU32(b, 9, m.rateCode);
    putU8(b, 13, m.modeFlags);
    putU8(b, 14, m.timeStampFlags);
    putU16(b, 15, m.fixedValue);
    putU8(b, 17, m.byte17);
    putU32(b, 18, m.baudRate);
    return b;
}

std::optional<SerialConfig> decodeSerialConfig(const Bytes& b)
{
    auto h = expect(b, type::SerialConfig, length::SerialConfig);
    if (!h)
        return std::nullopt;
    SerialConfig m;
    m.header = *h;
    m.port = b[8];
    m.rateCode = u32(b, 9);
    m.modeFlags = b[13];
    m.timeStampFlags = b[14];
    m.fixedValue = u16(b, 15);
    m.byte17 = b[17];
    m.baudRate = u32(b, 18);
    return m;
}

Bytes encode(const Ack& m)
{
    Bytes b = start(m.header, type::Ack, length::Ack);
    putU32(b, 8, m.echo);
    putU16(b, 12, m.status);
    putU16(b, 14, m.word14);
    return b;
}

std::optional<Ack> decodeAck(const Bytes& b)
{
    auto h = expect(b, type::Ack, length::Ack);
    if (!h)
        return std::nullopt;
    return Ack { *h, u32(b, 8), u16(b, 12), u16(b, 14) };
}

Bytes encode(const FlashBlock& m)
{
    Bytes b = start(m.header, type::FlashBlock, length::FlashBlock);
    putU32(b, 8, m.word8);
    putU32(b, 12, m.word12);
    putBlock(b, 16, m.data);
    return b;
}

std::optional<FlashBlock> decodeFlashBlock(const Bytes& b)
{
    auto h = expect(b, type::FlashBlock, length::FlashBlock);
    if (!h)
        return std::nullopt;
    FlashBlock m;
    m.header = *h;
    m.word8 = u32(b, 8);
    m.word12 = u32(b, 12);
    getBlock(b, 16, m.data);
    return m;
}

// The caller chooses the datagram length, but a size below 20 is raised to 20, the least that
// decodeDeviceStatus takes. Asking for 8 gives 20 bytes; asking for 64 gives 64.
Bytes encode(const DeviceStatus& m, std::size_t size)
{
    Bytes b = start(m.header, type::DeviceStatus, std::max<std::size_t>(size, 20));
    for (std::size_t i = 0; i < m.words.size(); ++i)
        putU16(b, 8 + 2 * i, m.words[i]);
    return b;
}

// It does not use expect because a status may have more than one length. From 20 bytes up it is
// accepted, and whatever follows the known words is ignored.
std::optional<DeviceStatus> decodeDeviceStatus(const Bytes& b)
{
    auto h = readHeader(b);
    if (!h || h->type != type::DeviceStatus || b.size() < 20)
        return std::nullopt;
    DeviceStatus m;
    m.header = *h;
    for (std::size_t i = 0; i < m.words.size(); ++i)
        m.words[i] = u16(b, 8 + 2 * i);
    return m;
}

// This record starts with fixed bytes where other messages have their header, so start is not
// used. Bytes 4 to 6 stay zero from the fill, and the decoder insists on that.
Bytes encode(const ProgressRecord& m)
{
    Bytes b(length::ProgressRecord, 0);
    putU8(b, 0, 0);
    putU8(b, 1, 1);
    putU16(b, 2, m.deviceId);
    putU8(b, 7, 1);
    // The signed code travels as its 32-bit pattern: -1 goes out as 0xFFFFFFFF, and the decoder
    // casts it back to -1.
    putU32(b, 8, static_cast<uint32_t>(m.code));
    for (std::size_t i = 0; i < m.values.size(); ++i)
        putU32(b, 12 + 4 * i, m.values[i]);
    return b;
}

// Works on a raw pointer, so null is refused before anything is read. With no type byte to go by,
// the exact length and the fixed bytes 0, 1 and 4 to 7 together identify the record.
std::optional<ProgressRecord> decodeProgressRecord(const uint8_t* d, std::size_t n)
{
    if (!d || n != length::ProgressRecord)
        return std::nullopt;
    if (d[0] != 0 || d[1] != 1 || getU16(d, n, 4) != 0 || d[6] != 0 || d[7] != 1)
        return std::nullopt;
    ProgressRecord m;
    m.deviceId = getU16(d, n, 2);
    m.code = static_cast<int32_t>(getU32(d, n, 8));
    for (std::size_t i = 0; i < m.values.size(); ++i)
        m.values[i] = getU32(d, n, 12 + 4 * i);
    return m;
}

} // namespace sonarsim
