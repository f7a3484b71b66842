#pragma once
// Expected bytes written out field by field from the record layout tables,
// independent of the library's own encoders.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace vqftest {

class Bytes {
public:
    Bytes& u8(uint8_t v) { m_b.push_back(v); return *this; }
    Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& u64(uint64_t v) { return u32(uint32_t(v)).u32(uint32_t(v >> 32)); }
    Bytes& f64(double v) { uint64_t b; std::memcpy(&b, &v, 8); return u64(b); }
    Bytes& f32(float v) { uint32_t b; std::memcpy(&b, &v, 4); return u32(b); }
    Bytes& raw(std::initializer_list<uint8_t> v) { m_b.insert(m_b.end(), v); return *this; }
    Bytes& raw(const std::vector<uint8_t>& v) { m_b.insert(m_b.end(), v.begin(), v.end()); return *this; }
    const std::vector<uint8_t>& get() const { return m_b; }
    operator const std::vector<uint8_t>&() const { return m_b; }

private:
    std::vector<uint8_t> m_b;
};

} // namespace vqftest
