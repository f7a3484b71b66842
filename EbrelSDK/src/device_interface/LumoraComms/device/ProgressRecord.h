#pragma once
// The 32-byte progress record passed to the handler with type 34.

#include <array>
#include <cstdint>

namespace lmr {

class ProgressRecord {
public:
    static constexpr int32_t Length = 32;

    ProgressRecord();
    void fill(uint16_t deviceId, int32_t code, const uint32_t (&values)[5]);
    int32_t code() const;
    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }

private:
    std::array<uint8_t, Length> m_bytes{};
};

} // namespace lmr
