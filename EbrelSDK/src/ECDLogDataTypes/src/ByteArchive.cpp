/*
 * Builds wider values from narrower ones, low half first, so the byte order is the same on every
 * host. Floating-point values travel as their bit patterns through memcpy, which keeps NaN
 * payloads and signed zeros. Reads all pass through take, the one place that checks bounds and
 * advances the position.
 */
#include "ECDLogDataTypes/ByteArchive.h"

#include <cstring>

namespace ecd {

void ByteWriter::u16(uint16_t v)
{
    m_bytes.push_back(uint8_t(v));
    m_bytes.push_back(uint8_t(v >> 8));
}

void ByteWriter::u32(uint32_t v)
{
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
}

void ByteWriter::u64(uint64_t v)
{
    u32(uint32_t(v));
    u32(uint32_t(v >> 32));
}

void ByteWriter::f32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
}

void ByteWriter::f64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u64(bits);
}

void ByteWriter::raw(const uint8_t* data, size_t size)
{
    if (size)
        m_bytes.insert(m_bytes.end(), data, data + size);
}

const uint8_t* ByteReader::take(size_t size)
{
    // Compared with the bytes left rather than as m_pos + size, which could wrap for a huge size.
    if (size > remaining())
        throw TruncatedRecord();
    const uint8_t* at = m_data + m_pos;
    m_pos += size;
    return at;
}

void ByteReader::requireItems(uint64_t count, uint64_t itemSize) const
{
    // Dividing avoids overflow in count * itemSize. With 20 bytes left and 8-byte items, 20 / 8 =
    // 2, so a count of 3 throws.
    if (itemSize != 0 && count > remaining() / itemSize)
        throw TruncatedRecord();
}

uint8_t ByteReader::u8()
{
    return *take(1);
}

uint16_t ByteReader::u16()
{
    const uint8_t* p = take(2);
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t ByteReader::u32()
{
    const uint8_t* p = take(4);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t ByteReader::u64()
{
    // Read in its own statement because C++ does not fix the order in which the operands of | are
    // evaluated.
    uint64_t low = u32();
    return low | uint64_t(u32()) << 32;
}

float ByteReader::f32()
{
    uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double ByteReader::f64()
{
    uint64_t bits = u64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace ecd
