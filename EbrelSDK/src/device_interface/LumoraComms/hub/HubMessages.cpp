/*
 * Builds the messages for a hub as byte buffers and reads the serial entries out of those it
 * sends. Each builder starts from zeroed bytes, lets header() set the common fields and then
 * writes its own from byte 8 on, so unset bytes stay zero. For incoming data, serialEntryCount
 * bounds the indexes that serialEntry may be given.
 */
#include "hub/HubMessages.h"

#include "wire/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace lmr::hubwire {

namespace {

constexpr uint32_t BaudRates[10] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The header as the library builds it before the send fills id and
// destination: type, link version 1, source 1 (the host).
void header(uint8_t* m, uint8_t type)
{
    m[0] = type;
    m[1] = 1;
    m[7] = 1;
}

double dataBits(uint8_t code)
{
    switch (code) {
    case 1: return 6;
    case 2: return 7;
    case 3: return 8;
    case 4: return 9;
    default: return 1;
    }
}

double stopBits(uint8_t code)
{
    switch (code) {
    case 1: return 1;
    case 2: return 1.5;
    case 3: return 2;
    default: return 0;
    }
}

} // namespace

PortConfigMessage portConfig(uint8_t port, const PortSettings& settings)
{
    PortConfigMessage m{};
    header(m.data(), PortConfigType);
    m[8] = port;
    m[9] = settings.baudIndex;
    m[10] = settings.dataFormat;
    m[11] = settings.settingA;
    m[12] = settings.stopBits;
    m[13] = settings.settingB;
    return m;
}

std::vector<uint8_t> serialCommand(uint8_t port, uint16_t sequence, const uint8_t* data, size_t length)
{
    // An empty result signals refusal; a length of zero is accepted and gives a bare 14-byte
    // header.
    if (length > MaximumSerialData || (length > 0 && !data))
        return {};
    std::vector<uint8_t> m(SerialCommandHeaderLength + length, 0);
    header(m.data(), SerialCommandType);
    m[8] = port;
    writeU16(m.data(), 10, static_cast<uint16_t>(length));
    writeU16(m.data(), 12, sequence);
    if (length > 0)
        std::memcpy(m.data() + SerialCommandHeaderLength, data, length);
    return m;
}

std::array<uint8_t, LedTestLength> ledTest(uint32_t pattern)
{
    std::array<uint8_t, LedTestLength> m{};
    header(m.data(), LedTestType);
    // The pattern is reduced to on or off: any non-zero value sends 1.
    m[9] = pattern != 0 ? 1 : 0;
    return m;
}

bool hasBaudRate(uint8_t baudIndex) { return baudIndex < std::size(BaudRates); }

double characterSeconds(const PortSettings& settings)
{
    if (!hasBaudRate(settings.baudIndex))
        return 0;
    // Format 3, stop code 1 and baud index 5 give (8 + 1) / 9600 = 0.0009375 s.
    return (dataBits(settings.dataFormat) + stopBits(settings.stopBits)) / BaudRates[settings.baudIndex];
}

size_t serialEntryCount(const uint8_t* message, size_t length)
{
    if (!message || length < SerialDataEntriesOffset)
        return 0;
    // The length check above keeps this unsigned subtraction from wrapping. A 36-byte message has
    // room for (36 - 16) / 8 = 2 entries, even if its count says 5.
    const size_t present = (length - SerialDataEntriesOffset) / SerialDataEntrySize;
    return std::min<size_t>(readU16(message, SerialDataCountOffset), present);
}

// Checks neither pointer nor index, so the index must be below serialEntryCount for the same
// message.
SerialEntry serialEntry(const uint8_t* message, size_t index)
{
    const uint8_t* e = message + SerialDataEntriesOffset + SerialDataEntrySize * index;
    // The high word is widened to 64 bits before the shift, as shifting a 32-bit value by 32 is
    // undefined.
    return {e[0], e[1], readU32(e, 2) | (uint64_t{readU16(e, 6)} << 32)};
}

} // namespace lmr::hubwire
