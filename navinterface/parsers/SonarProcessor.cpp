/*
 * Checks a sonar message against its own length fields and works out where the samples lie and
 * what follows them. decode must succeed first: it stores the message pointer that nextItem needs
 * to step through items. The buffer is not copied, so it must outlive those calls.
 */
#include "parsers/SonarProcessor.h"

#include "framework/ConMsg.h"
#include "parsers/RangeHelpers.h"

namespace zephalnav {

void BasicSonarProcessor::reset()
{
    Valid = false;
    Channel = 0;
    PayloadLength = 0;
    PayloadKind = 0;
    RangeUnit = 0;
    RangeValue = 0;
    RangeInMetres = 0;
    SampleCount = 0;
    EightBit = false;
    HeadBlockPos = FirstSamplePos = AfterSamplesPos = 0;
    TrailingBytes = 0;
    m_msg = nullptr;
    m_size = 0;
}

bool BasicSonarProcessor::decode(uint8_t* msg, std::size_t size)
{
    reset();
    if (msg && size > 10)
        Channel = msg[10];
    return false;
}

bool SonarProcessor::decode(uint8_t* msg, std::size_t size)
{
    BasicSonarProcessor::decode(msg, size);
    // The last header field read is the 16-bit value at 44, so 46 bytes must be present.
    if (!msg || size < 46)
        return false;
    const uint16_t length = readU16(msg);
    const uint8_t type = msg[12];
    PayloadLength = readU16(msg + 15);
    PayloadKind = msg[17];
    const bool kindOk = PayloadKind == 1 || PayloadKind == 2 || PayloadKind == 3 || PayloadKind == 4 ||
                        PayloadKind == 6 || PayloadKind == 17 || PayloadKind == 24;
    if (length <= 45 || (type != 2 && type != 92 && type != 98) || !kindOk)
        return false;
    const std::size_t d = readU16(msg + 44);
    if (m_limit4096 && d > 4096)
        return false;
    if (PayloadKind != 24 && PayloadLength < d + 31)
        return false;
    const uint16_t range = readU16(msg + 22);
    // The top two bits select the unit and the lower 14 hold tenths of it. Unit 1 with value 1000
    // is 100 feet, or 30.48 m.
    RangeUnit = static_cast<uint8_t>(range >> 14);
    RangeValue = range & 0x3FFF;
    static const double Factors[] = {1.0, 3.2808399, 0.5468066, 1.0936133};
    RangeInMetres = RangeValue / Factors[RangeUnit] / 10.0;
    const uint8_t flags = msg[20];
    EightBit = (flags & 1) != 0;
    const std::size_t w = readU16(msg + 42);
    std::size_t n;
    if (PayloadKind == 24 && PayloadLength > 4111)
        n = type == 98 ? 0 : d * w;
    else
        n = type == 98 ? 0 : (type == 92 && d == 512 ? d * w : d);
    if (!EightBit)
        n *= 2;
    if (flags & 0x40)
        n /= 2;
    SampleCount = n;
    HeadBlockPos = 15;
    FirstSamplePos = 46;
    long payloadLength = PayloadLength;
    if (PayloadKind == 24) {
        AfterSamplesPos = FirstSamplePos + n;
        // The 16-bit length field wraps on large payloads, so the lost multiples of 65536 are
        // added back. For n = 70000 a field of 4495 becomes 70031, which leaves 0 trailing bytes
        // after the 31 header bytes.
        if (n > 65536)
            payloadLength += static_cast<long>(n / 65536 * 65536);
        TrailingBytes = payloadLength - static_cast<long>(n) - 31;
    } else {
        AfterSamplesPos = FirstSamplePos + d;
        TrailingBytes = payloadLength - static_cast<long>(d) - 31;
    }
    // The samples and what follows them must lie in the bytes handed in.
    Valid = TrailingBytes >= 0 && AfterSamplesPos <= size &&
            AfterSamplesPos + static_cast<std::size_t>(TrailingBytes) <= size;
    if (Valid) {
        m_msg = msg;
        m_size = size;
        // The message is altered only once it is known to be valid; SampleCount was worked out
        // from the value before limiting.
        writeU16(msg + 42, LimitWord(0, 6399, readU16(msg + 42)));
        writeU16(msg + 37, LimitWord(0, 6399, readU16(msg + 37)));
        writeU16(msg + 39, LimitWord(0, 6399, readU16(msg + 39)));
    }
    return Valid;
}

bool SonarProcessor::nextItem(std::size_t& position, std::size_t& remaining)
{
    if (!m_msg || position + 10 > m_size || remaining < 10)
        return false;
    const uint8_t* item = m_msg + position;
    if (item[1] == 1) {
        std::size_t offset = readU16(item + 6);
        // Two samples share a byte when they are not eight-bit, so the sample offset is halved to
        // bytes.
        if (!EightBit)
            offset /= 2;
        // An item may only point into the samples present.
        if (FirstSamplePos + offset >= AfterSamplesPos)
            return false;
        position = FirstSamplePos + offset;
    } else {
        const std::size_t step = readU16(item + 8);
        // Testing against both limits keeps remaining from wrapping below zero and position within
        // the message.
        if (step > remaining || position + step > m_size)
            return false;
        position += step;
        remaining -= step;
    }
    return true;
}

} // namespace zephalnav
