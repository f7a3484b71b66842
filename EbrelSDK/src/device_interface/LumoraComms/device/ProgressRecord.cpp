#include "device/ProgressRecord.h"

#include "wire/ByteOrder.h"

namespace lmr {

ProgressRecord::ProgressRecord()
{
    m_bytes[1] = 1;
    m_bytes[7] = 1;
    writeU32(m_bytes.data(), 8, static_cast<uint32_t>(-1));
}

void ProgressRecord::fill(uint16_t deviceId, int32_t code, const uint32_t (&values)[5])
{
    writeU16(m_bytes.data(), 2, deviceId);
    writeU32(m_bytes.data(), 8, static_cast<uint32_t>(code));
    for (int i = 0; i < 5; ++i)
        writeU32(m_bytes.data(), 12 + 4 * i, values[i]);
}

int32_t ProgressRecord::code() const { return static_cast<int32_t>(readU32(m_bytes.data(), 8)); }

} // namespace lmr
