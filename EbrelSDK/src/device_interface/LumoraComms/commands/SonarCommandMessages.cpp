/*
 * Builds each command as a zero-filled buffer of the length its type needs. blank() fills in the
 * header, and the builders with parameters then write them from byte 8 on, leaving untouched bytes
 * zero.
 */
#include "commands/SonarCommandMessages.h"

#include "wire/ByteOrder.h"

#include <algorithm>

namespace lmr::commands {

namespace {

constexpr size_t PayloadOffset = 8;

// `length` must be at least 8, since byte 7 is written.
CommandMessage blank(uint8_t messageType, size_t length, uint8_t destination = 2)
{
    CommandMessage m;
    m.bytes.assign(length, 0);
    m.bytes[0] = messageType;
    m.bytes[7] = 1;
    m.destination = destination;
    return m;
}

} // namespace

CommandMessage flashLed() { return blank(type::FlashLed, 8, AllNodes); }

CommandMessage daBoardPowerOff() { return blank(type::DaBoardPowerOff, 10); }

CommandMessage velocimeterCoefficients(uint32_t a, uint32_t b)
{
    CommandMessage m = blank(type::VelocimeterCoefficients, 152);
    writeU32(m.bytes.data(), PayloadOffset, 1);
    // The second argument goes before the first in the message.
    writeU32(m.bytes.data(), 16, b);
    writeU32(m.bytes.data(), 20, a);
    return m;
}

CommandMessage txDriveGpi(uint16_t value)
{
    CommandMessage m = blank(type::TxDriveGpi, 12);
    writeU16(m.bytes.data(), PayloadOffset, value);
    return m;
}

CommandMessage gpoWrite(uint32_t a, uint32_t kind, uint32_t b)
{
    CommandMessage m = blank(type::GpoWrite, 12);
    // For a = 1, kind = 2 and b = 5 the word is 1 + 4 + 8 = 13. Another kind leaves bits 1 and 2
    // clear, and a `b` of 0x10000 counts as zero.
    uint16_t word = static_cast<uint16_t>(a & 1);
    if (kind >= 1 && kind <= 3)
        word = static_cast<uint16_t>(word | (kind << 1));
    if ((b & 0xFFFF) != 0)
        word |= 0x08;
    writeU16(m.bytes.data(), PayloadOffset, word);
    return m;
}

CommandMessage gpioRead() { return blank(type::GpioRead, 12); }

CommandMessage sacPhaseFilter(uint8_t value)
{
    CommandMessage m = blank(type::SacPhaseFilter, 10);
    m.bytes[PayloadOffset] = value;
    return m;
}

CommandMessage fixedFirmwareGain(uint32_t gain)
{
    constexpr size_t WordsOffset = 12;
    CommandMessage m = blank(type::FixedFirmwareGain, WordsOffset + 4 * FixedGainWords);
    writeU16(m.bytes.data(), 10, 6);
    // A gain above the maximum is cut, then spread from the first word on; words not reached stay
    // zero, low bit included.
    uint32_t remaining = std::min(gain, MaxFixedGain);
    for (size_t word = 0; word < FixedGainWords && remaining != 0; ++word) {
        const uint32_t step = std::min(remaining, FixedGainStep);
        writeU32(m.bytes.data(), WordsOffset + 4 * word, (step << 20) | 1);
        remaining -= step;
    }
    return m;
}

} // namespace lmr::commands
