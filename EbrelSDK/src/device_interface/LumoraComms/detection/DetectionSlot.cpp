/*
 * Joins the two parts of a record in one buffer, whichever comes first, and keeps the request
 * count that tells the ring whether it may still ask for the sequence.
 */
#include "detection/DetectionSlot.h"

#include "wire/ByteOrder.h"

#include <cstring>

namespace lmr::detection {

void CDMGBuf::reset()
{
    m_record.clear();
    m_record.shrink_to_fit();
    // A count at the limit keeps an emptied slot from being asked for until relabel() or fill()
    // lowers it.
    m_requestCount = RequestLimit;
    m_entryCount = 0;
    m_hasPositions = false;
    m_hasIntensities = false;
}

void CDMGBuf::relabel(uint32_t sequence)
{
    m_sequence = sequence;
    m_delivered = false;
    m_requestCount = 0;
}

void CDMGBuf::fill(const DetectionPart& part)
{
    const uint32_t n = part.entryCount;
    if (m_sequence == part.sequence && m_delivered)
        return;
    if (!(m_entryCount == n && m_sequence == part.sequence))
        reset();
    if (m_record.empty())
        m_record.assign(record::sizeFor(n), 0);

    m_sequence = part.sequence;
    m_entryCount = n;
    m_delivered = false;
    uint8_t* entries = m_record.data() + record::HeaderSize;
    if (part.part == Part::Positions) {
        m_hasPositions = true;
        // Intensities that came earlier lie behind the header, so this copy leaves them untouched.
        std::memcpy(m_record.data(), part.message, record::HeaderSize);
        const uint8_t* in = part.message + PositionsHeaderSize;
        for (uint32_t i = 0; i < n; ++i, in += PositionsEntrySize) {
            uint8_t* e = entries + size_t{i} * record::EntrySize;
            // The position is three little-endian bytes: 0x10 0x27 0x00 become 10000.
            writeU32(e, record::PositionOffset, static_cast<uint32_t>(in[0] | (in[1] << 8) | (in[2] << 16)));
            e[record::ExtraByteOffset] = in[3];
            e[record::MarkerOffset] = 0;
        }
    } else {
        m_hasIntensities = true;
        const uint8_t* in = part.message + IntensitiesHeaderSize;
        for (uint32_t i = 0; i < n; ++i, in += IntensitiesEntrySize)
            std::memcpy(entries + size_t{i} * record::EntrySize + record::IntensityOffset, in, 2);
    }
    // With both parts in, the limit stops further requests; with only one, the count starts again
    // from zero.
    m_requestCount = has(otherPart(part.part)) ? RequestLimit : 0;
}

std::vector<uint8_t> CDMGBuf::takeRecord()
{
    std::vector<uint8_t> out;
    // The swap takes the buffer out before reset() clears the member. The sequence survives
    // reset(), so with m_delivered set afterwards fill() can recognise a late copy.
    out.swap(m_record);
    reset();
    m_delivered = true;
    return out;
}

} // namespace lmr::detection
