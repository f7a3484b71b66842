#pragma once
// Little-endian field-by-field encoding of .ecd payloads. The reader works on
// a fixed span and refuses every read past its end, so counts taken from a
// file can be checked against the bytes actually left before anything is sized.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ecd {

// A payload ended before a field it announces, or claims an impossible size.
class TruncatedRecord : public std::runtime_error {
public:
    TruncatedRecord() : std::runtime_error("Record is truncated or damaged") {}
};

class ByteWriter {
public:
    void u8(uint8_t v) { m_bytes.push_back(v); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v);
    void f32(float v);
    void f64(double v);
    void raw(const uint8_t* data, size_t size);

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    std::vector<uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit ByteReader(const std::vector<uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64();
    float f32();
    double f64();
    // Points at the next size bytes and steps over them.
    const uint8_t* take(size_t size);
    void skip(size_t size) { take(size); }

    size_t remaining() const { return m_size - m_pos; }
    size_t position() const { return m_pos; }
    // Throws unless count items of itemSize bytes are still present.
    void requireItems(uint64_t count, uint64_t itemSize) const;

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace ecd
