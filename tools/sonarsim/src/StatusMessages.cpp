/*
 * Turns sonar and hub status structs into fixed-offset byte messages and back, and converts a
 * sonar's link words to rates. Each encoder writes the header, fills the fields at their offsets,
 * then cuts or pads the result to the requested size. The decoders read the same offsets, but
 * first check type and length and give nullopt when either does not fit. An offset changed in an
 * encoder has to change in its decoder too.
 */
#include "sonarsim/StatusMessages.h"

#include <cmath>

namespace sonarsim {

Bytes encodeSonarStatus(const SonarStatus& s, std::size_t size)
{
    Bytes b(kSonarStatusSize, 0);
    writeHeader(b, s.header);
    // Replaces whatever type the caller left in s.header, so the byte matches the one
    // decodeSonarStatus checks.
    b[0] = type::SonarStatus;
    putU16(b, 8, s.versionWord);
    putU16(b, 10, s.word10);
    putU16(b, 12, s.words12[0]);
    putU16(b, 14, s.words12[1]);
    putAddress(b, 16, s.ipAddress);
    putAddress(b, 20, s.hostAddress);
    putU8(b, 24, s.flags24);
    putU8(b, 25, s.modelCode);
    for (std::size_t i = 0; i < s.bytes26.size(); ++i)
        putU8(b, 26 + i, s.bytes26[i]);
    for (std::size_t i = 0; i < s.readings.size(); ++i)
        putU16(b, 32 + 2 * i, s.readings[i]);
    putU64(b, 48, s.uptimeMicroseconds);
    putU16(b, 56, s.word56);
    putAddress(b, 58, s.subnetMask);
    for (std::size_t i = 0; i < s.auxReadings.size(); ++i)
        putU16(b, 62 + 2 * i, s.auxReadings[i]);
    putU32(b, 68, s.readiness);
    putU16(b, 72, s.modeWord);
    for (std::size_t i = 0; i < s.limits.size(); ++i)
        putU16(b, 74 + 2 * i, s.limits[i]);
    putU16(b, 94, s.linkWord);
    for (std::size_t i = 0; i < s.linkRateWords.size(); ++i)
        putU16(b, 96 + 2 * i, s.linkRateWords[i]);
    // Comes last because the fields are laid out at full length first. A size below
    // kSonarStatusSize cuts the tail, and decodeSonarStatus then rejects the message.
    b.resize(size, 0);
    return b;
}

std::optional<SonarStatus> decodeSonarStatus(const uint8_t* d, std::size_t n)
{
    const auto header = readHeader(d, n);
    // The length test also covers the plain d[24], d[25] and d[26 + i] reads below, which have no
    // bounds check of their own.
    if (!header || header->type != type::SonarStatus || n < kSonarStatusSize)
        return std::nullopt;
    SonarStatus s;
    s.header = *header;
    s.versionWord = getU16(d, n, 8);
    s.word10 = getU16(d, n, 10);
    s.words12 = { getU16(d, n, 12), getU16(d, n, 14) };
    s.ipAddress = getAddress(d, n, 16);
    s.hostAddress = getAddress(d, n, 20);
    s.flags24 = d[24];
    s.modelCode = d[25];
    for (std::size_t i = 0; i < s.bytes26.size(); ++i)
        s.bytes26[i] = d[26 + i];
    for (std::size_t i = 0; i < s.readings.size(); ++i)
        s.readings[i] = getU16(d, n, 32 + 2 * i);
    s.uptimeMicroseconds = getU64(d, n, 48);
    s.word56 = getU16(d, n, 56);
    s.subnetMask = getAddress(d, n, 58);
    for (std::size_t i = 0; i < s.auxReadings.size(); ++i)
        s.auxReadings[i] = getU16(d, n, 62 + 2 * i);
    s.readiness = getU32(d, n, 68);
    s.modeWord = getU16(d, n, 72);
    for (std::size_t i = 0; i < s.limits.size(); ++i)
        s.limits[i] = getU16(d, n, 74 + 2 * i);
    s.linkWord = getU16(d, n, 94);
    for (std::size_t i = 0; i < s.linkRateWords.size(); ++i)
        s.linkRateWords[i] = getU16(d, n, 96 + 2 * i);
    return s;
}

namespace {
// Multiplies the low byte by the high byte: 0x0A14 gives 20 * 10 = 200. The largest product, 255 *
// 255 = 65025, still fits 16 bits.
uint16_t byteProduct(uint16_t w)
{
    return static_cast<uint16_t>((w & 0xFF) * (w >> 8));
}

double speedClass(uint16_t linkWord)
{
    // Only bits 8 and 9 count: 0x0200 selects 1000, and the fourth value, 3, gives 0.
    switch ((linkWord >> 8) & 3) {
    case 0: return 10;
    case 1: return 100;
    case 2: return 1000;
    default: return 0;
    }
}
} // namespace

LinkRates linkRatesOf(const SonarStatus& s)
{
    LinkRates r;
    if (s.linkWord & link::Vdsl) {
        // The words 0x0A14 and 0 give (200 + 0) * 67500 / 1000000 = 13.5.
        r.upstream = (byteProduct(s.linkRateWord(96)) + byteProduct(s.linkRateWord(98))) * 67500.0 / 1000000.0;
        r.downstream = (byteProduct(s.linkRateWord(106)) + byteProduct(s.linkRateWord(108))) * 67500.0 / 1000000.0;
    } else {
        r.upstream = r.downstream = speedClass(s.linkWord);
    }
    return r;
}

// Works backwards from a product to a word that byteProduct turns into it. For 1000, low 1 and 2
// leave factors above 255, 3 does not divide, and 4 gives 250, so the word is 0xFA04.
uint16_t rateWordFor(unsigned product)
{
    // The smallest factor pair whose larger factor fits a byte.
    for (unsigned low = 1; low <= 255; ++low) {
        if (product % low == 0 && product / low <= 255)
            return static_cast<uint16_t>((product / low) << 8 | low);
    }
    return product == 0 ? 0 : 0xFFFF;
}

Bytes encodeHubStatus(const HubStatus& s, std::size_t size)
{
    Bytes b(kHubStatusSize, 0);
    writeHeader(b, s.header);
    b[0] = type::HubStatus;
    putU16(b, 8, s.versionWord);
    putU32(b, 52, s.stateWord);
    b.resize(size, 0);
    return b;
}

std::optional<HubStatus> decodeHubStatus(const uint8_t* d, std::size_t n)
{
    const auto header = readHeader(d, n);
    // 56 is the end of the four-byte state word at offset 52, the last field read here.
    if (!header || header->type != type::HubStatus || n < 56)
        return std::nullopt;
    HubStatus s;
    s.header = *header;
    s.versionWord = getU16(d, n, 8);
    s.stateWord = getU32(d, n, 52);
    return s;
}

} // namespace sonarsim
