#include "strategies/DetectionRecord.h"

#include "wire/ByteOrder.h"

#include <algorithm>

namespace lmr {

DetectionEntries::DetectionEntries(uint8_t* record, size_t recordBytes, int count)
    : m_record(record), m_count(0)
{
    if (!record || count <= 0 || recordBytes <= FirstEntryOffset)
        return;
    const size_t fit = (recordBytes - FirstEntryOffset) / EntrySize;
    m_count = static_cast<int>(std::min(fit, static_cast<size_t>(count)));
}

uint32_t DetectionEntries::position(int i) const { return readU32(entry(i), 0); }
uint16_t DetectionEntries::intensity(int i) const { return readU16(entry(i), 4); }
uint8_t DetectionEntries::marker(int i) const { return entry(i)[7]; }
void DetectionEntries::setIntensity(int i, uint16_t value) { writeU16(entry(i), 4, value); }
void DetectionEntries::setMarker(int i, uint8_t value) { entry(i)[7] = value; }

void DetectionEntries::clear(int i)
{
    writeU32(entry(i), 0, 0);
    writeU16(entry(i), 4, 0);
}

} // namespace lmr
