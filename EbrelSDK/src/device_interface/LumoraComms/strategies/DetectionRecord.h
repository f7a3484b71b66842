#pragma once
// The per-beam entries of a detection record as the image strategies see
// them: 8 bytes per beam from byte 44 (range position in eighths of a range
// sample, intensity, window marker). The entry count is the smaller of the
// count the caller gives and the entries that fit in the record's bytes.

#include <cstddef>
#include <cstdint>

namespace lmr {

class DetectionEntries {
public:
    static constexpr size_t FirstEntryOffset = 44;
    static constexpr size_t EntrySize = 8;
    static constexpr uint8_t FirstBeamMarker = 1;
    static constexpr uint8_t LastBeamMarker = 2;

    DetectionEntries(uint8_t* record, size_t recordBytes, int count);

    int count() const { return m_count; }
    uint32_t position(int i) const;
    uint16_t intensity(int i) const;
    uint8_t marker(int i) const;
    void setIntensity(int i, uint16_t value);
    void setMarker(int i, uint8_t value);
    // Drops the detection of an entry: position and intensity become 0.
    void clear(int i);

private:
    uint8_t* entry(int i) const { return m_record + FirstEntryOffset + EntrySize * static_cast<size_t>(i); }

    uint8_t* m_record;
    int m_count;
};

} // namespace lmr
