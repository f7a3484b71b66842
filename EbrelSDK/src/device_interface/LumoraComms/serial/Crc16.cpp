#include "serial/Crc16.h"

#include <array>

namespace rdx {

namespace {

uint16_t msbFirst(const uint8_t* data, uint16_t length, uint16_t crc, uint16_t polynomial, bool reflectInput)
{
    if (!data)
        return crc;
    for (uint16_t i = 0; i < length; ++i) {
        const uint8_t byte = reflectInput ? reflect8(data[i]) : data[i];
        crc = static_cast<uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ polynomial : crc << 1);
    }
    return crc;
}

std::array<uint16_t, 256> remainders8005()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        auto r = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            r = static_cast<uint16_t>((r & 0x8000) ? (r << 1) ^ 0x8005 : r << 1);
        table[i] = r;
    }
    return table;
}

} // namespace

uint16_t reflect16(uint16_t value)
{
    uint16_t out = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (value & (1u << bit))
            out = static_cast<uint16_t>(out | (1u << (15 - bit)));
    return out;
}

uint8_t reflect8(uint8_t value)
{
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (value & (1u << bit))
            out = static_cast<uint8_t>(out | (1u << (7 - bit)));
    return out;
}

uint16_t crc16(const uint8_t* data, uint16_t length) { return msbFirst(data, length, 0xFFFF, 0x1021, false); }

uint16_t crc16Aug(const uint8_t* data, uint16_t length) { return msbFirst(data, length, 0x1D0F, 0x1021, false); }

uint16_t crc16Xmodem(const uint8_t* data, uint16_t length) { return msbFirst(data, length, 0, 0x1021, false); }

uint16_t crc16KermitSwapped(const uint8_t* data, uint16_t length)
{
    const uint16_t kermit = reflect16(msbFirst(data, length, 0, 0x1021, true));
    return static_cast<uint16_t>((kermit << 8) | (kermit >> 8));
}

uint16_t crc16Arc(const uint8_t* data, uint16_t length) { return reflect16(msbFirst(data, length, 0, 0x8005, true)); }

uint16_t crc16Table8005(const uint8_t* data, uint16_t length)
{
    static const std::array<uint16_t, 256> table = remainders8005();
    uint16_t crc = 0xFFFF;
    if (!data)
        return crc;
    for (uint16_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
    return crc;
}

uint16_t crc16Generic(const uint8_t* data, uint16_t length, int model, uint16_t fallback, uint16_t initial,
                      uint16_t polynomial)
{
    switch (model) {
    case 0:
    case 1:
    case 3: return msbFirst(data, length, initial, polynomial, false);
    case 2:
    case 4: return reflect16(msbFirst(data, length, initial, polynomial, true));
    default: return fallback;
    }
}

} // namespace rdx
