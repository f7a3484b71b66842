#pragma once
// Expected stored bytes, written field by field from the layout tables and
// independent of the library's own writer.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace ecdtest {

class Bytes {
public:
    Bytes& u8(uint8_t v) { m_b.push_back(v); return *this; }
    Bytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    Bytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    Bytes& i32(int32_t v) { return u32(uint32_t(v)); }
    Bytes& f32(float v) { uint32_t b; std::memcpy(&b, &v, 4); return u32(b); }
    Bytes& f64(double v) { uint64_t b; std::memcpy(&b, &v, 8); return u32(uint32_t(b)).u32(uint32_t(b >> 32)); }
    Bytes& raw(std::initializer_list<uint8_t> v) { m_b.insert(m_b.end(), v); return *this; }
    Bytes& zeros(size_t n) { m_b.insert(m_b.end(), n, 0); return *this; }
    const std::vector<uint8_t>& get() const { return m_b; }

private:
    std::vector<uint8_t> m_b;
};

} // namespace ecdtest
