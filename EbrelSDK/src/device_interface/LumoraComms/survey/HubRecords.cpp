#include "survey/HubRecords.h"

#include "wire/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace lmr::survey {

namespace {

// The longest line a record's 16-bit length word can describe.
constexpr size_t MaximumLine = 65535 - 12;

ConvertedTime convertedOrFailed(const TimeConverter& convert, uint64_t microseconds)
{
    return convert ? convert(microseconds) : ConvertedTime{};
}

} // namespace

uint32_t characterTime(const PortCharacterTimes& times, uint8_t port)
{
    return port < times.size() ? times[port] : 0;
}

std::vector<uint8_t> buildHubSerialRecord(uint16_t hubId, const uint8_t* message, size_t length,
                                          const PortCharacterTimes& times, const TimeConverter& convert)
{
    if (!message || length < HubMessageEntriesOffset)
        return {};
    const size_t present = (length - HubMessageEntriesOffset) / HubMessageEntrySize;
    const size_t count = std::min<size_t>(readU16(message, HubMessageCountOffset), present);
    std::vector<uint8_t> out(HubRecordHeaderSize + HubSerialEntrySize * count, 0);
    uint8_t* p = out.data();
    p[0] = HubSerialType;
    p[1] = 1;
    writeU16(p, 2, static_cast<uint16_t>(12 + HubSerialEntrySize * count));
    writeU16(p, 4, hubId);
    writeU16(p, 6, static_cast<uint16_t>(count));
    for (size_t j = 0; j < count; ++j) {
        const uint8_t* in = message + HubMessageEntriesOffset + HubMessageEntrySize * j;
        const uint8_t port = in[0];
        const uint64_t stamp = readU32(in, 2) | (uint64_t{readU16(in, 6)} << 32);
        const uint64_t charTime = characterTime(times, port);
        const ConvertedTime t = convertedOrFailed(convert, stamp > charTime ? stamp - charTime : 0);
        uint8_t* e = p + HubRecordHeaderSize + HubSerialEntrySize * j;
        e[0] = port;
        e[1] = in[1];
        writeU16(e, 2, t.converted ? 0 : 1);
        writeU32(e, 4, static_cast<uint32_t>(t.seconds));
        writeU32(e, 8, static_cast<uint32_t>(t.microseconds));
    }
    return out;
}

std::vector<uint8_t> buildHubLineRecord(uint16_t hubId, uint8_t port, const uint8_t* bytes, size_t length,
                                        const ConvertedTime& time)
{
    if (!bytes || length == 0 || length > MaximumLine)
        return {};
    std::vector<uint8_t> out(HubRecordHeaderSize + length, 0);
    uint8_t* p = out.data();
    p[0] = HubLineType;
    p[1] = 1;
    writeU16(p, 2, static_cast<uint16_t>(12 + length));
    writeU16(p, 4, hubId);
    p[6] = port;
    p[7] = time.converted ? 0 : 1;
    writeU32(p, 8, static_cast<uint32_t>(time.seconds));
    writeU32(p, 12, static_cast<uint32_t>(time.microseconds));
    std::memcpy(p + HubRecordHeaderSize, bytes, length);
    return out;
}

} // namespace lmr::survey
