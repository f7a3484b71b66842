#pragma once
// One slot of the detection ring: the record of one sequence number while
// its two parts come together.

#include "detection/DetectionWire.h"

#include <cstdint>
#include <vector>

namespace lmr::detection {

class CDMGBuf {
public:
    // No re-request may be sent for a slot whose count has reached this.
    static constexpr uint32_t RequestLimit = 6;

    uint32_t sequence() const { return m_sequence; }
    uint32_t requestCount() const { return m_requestCount; }
    uint32_t entryCount() const { return m_entryCount; }
    bool has(Part part) const { return part == Part::Positions ? m_hasPositions : m_hasIntensities; }
    bool hasAnyPart() const { return m_hasPositions || m_hasIntensities; }
    bool delivered() const { return m_delivered; }
    bool complete() const { return !m_record.empty() && m_hasPositions && m_hasIntensities && !m_delivered; }

    // A sequence the ring expects here: the slot waits for it and may ask.
    void relabel(uint32_t sequence);
    void countRequest() { ++m_requestCount; }

    // Puts a part into the slot. A part whose entry count differs from the
    // slot's starts the slot again and the other part is lost; a late copy of
    // a delivered record is ignored.
    void fill(const DetectionPart& part);

    // The complete record, handed over; the slot is reset and marked
    // delivered. Call only when complete().
    std::vector<uint8_t> takeRecord();

private:
    void reset();

    uint32_t m_sequence = 0;
    uint32_t m_requestCount = RequestLimit;
    uint32_t m_entryCount = 0;
    bool m_hasPositions = false;
    bool m_hasIntensities = false;
    bool m_delivered = false;
    std::vector<uint8_t> m_record;
};

} // namespace lmr::detection
