/*
 * Works out which beams lie inside a sector once roll is taken off, and marks or clears the
 * record's entries to match. A table of beam angles feeds the mapper, which turns an angle into a
 * beam index or -1 when it lies beyond the table. The active strategy maps both sector edges and
 * mirrors them into entry order, and the data strategy passes that span to one shared routine that
 * writes the markers and, on request, zeroes what lies outside.
 */
#include "detection/RollCorrection.h"

#include "detection/DetectionWire.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lmr::detection {

namespace {

constexpr double Pi = 3.14159265358979323846;

uint8_t* entry(uint8_t* record, uint32_t index)
{
    return record + record::HeaderSize + size_t{index} * record::EntrySize;
}

void clearEntry(uint8_t* record, uint32_t index)
{
    // Zeroes position and intensity, bytes 0 to 5; the extra byte and the marker keep their
    // values.
    std::memset(entry(record, index), 0, record::IntensityOffset + 2);
}

void mark(uint8_t* record, uint32_t count, int index, uint8_t marker)
{
    if (index >= 0 && static_cast<uint32_t>(index) < count)
        entry(record, static_cast<uint32_t>(index))[record::MarkerOffset] = marker;
}

// Which of the four span cases holds, with the clearing it asks for.
int applySpan(BeamSpan s, uint8_t* record, uint32_t count, bool clear)
{
    if (count == 0)
        return 0;
    const int lastEntry = static_cast<int>(count) - 1;
    auto clearOutside = [&](int from, int to) {
        if (!clear)
            return;
        for (int i = 0; i <= lastEntry; ++i)
            if (i < from || i > to)
                clearEntry(record, static_cast<uint32_t>(i));
    };
    // Only this case, with both edges inside the table, returns 1. If both edges fall on the same
    // entry, the later marker 2 replaces the 1.
    if (s.first >= 0 && s.last >= 0) {
        clearOutside(s.first, s.last);
        mark(record, count, s.first, 1);
        mark(record, count, s.last, 2);
        return 1;
    }
    if (s.first == -1 && s.last == -1) {
        // The empty range 0 to -1 puts every entry outside, so all are cleared.
        clearOutside(0, -1);
        return 0;
    }
    if (s.first == -1 && s.last >= 0) {
        clearOutside(0, s.last);
        mark(record, count, 0, 1);
        mark(record, count, s.last, 2);
        return 0;
    }
    if (s.first >= 0 && s.last == -1) {
        clearOutside(s.first, lastEntry);
        mark(record, count, s.first, 1);
        mark(record, count, lastEntry, 2);
    }
    return 0;
}

} // namespace

std::vector<float> rollAngleTable(uint32_t beamCount)
{
    std::vector<float> angles;
    if (beamCount < 2)
        return angles;
    angles.reserve(beamCount);
    const double t = std::tan(65.0 * Pi / 180.0);
    const double span = static_cast<double>(beamCount - 1);
    // Beams are evenly spaced in tangent, not in angle, from -65 to +65 degrees. Five beams give
    // about -65, -47, 0, 47 and 65 degrees, stored in radians.
    for (uint32_t k = 0; k < beamCount; ++k)
        angles.push_back(static_cast<float>(std::atan(t * (2.0 * k - span) / span)));
    return angles;
}

CMapSectorHandleAngleToBeamIndex::CMapSectorHandleAngleToBeamIndex(const float* angles, int count)
    : m_count(std::max(0, count))
{
    // The binary searches in Map() need ascending angles, with the negative ones in the lower
    // half; an odd count puts the middle beam in the upper half.
    const int half = m_count / 2;
    for (int i = 0; i < m_count; ++i)
        (i < half ? m_lower : m_upper).push_back(angles[i]);
}

// Rounds away from the centre, so the chosen beam is at or outside the angle. With the five beams
// above, -50 degrees gives index 0 and 50 degrees gives 4, while 70 degrees is past the last beam
// and gives -1.
int CMapSectorHandleAngleToBeamIndex::Map(double x) const
{
    const int half = m_count / 2;
    if (x < 0) {
        const auto it = std::upper_bound(m_lower.begin(), m_lower.end(), x);
        if (m_lower.empty() || it == m_lower.begin())
            return -1;
        return static_cast<int>(it - m_lower.begin()) - 1;
    }
    if (m_upper.empty())
        return half;
    const auto it = std::lower_bound(m_upper.begin(), m_upper.end(), x);
    if (it == m_upper.end())
        return -1;
    return static_cast<int>(it - m_upper.begin()) + half;
}

BeamSpan CActiveRollCompensationStrategy::span(float start, float end, double roll) const
{
    const int i = m_mapper->Map(start * Pi / 180.0 - roll);
    const int j = m_mapper->Map(end * Pi / 180.0 - roll);
    const int top = m_mapper->beamCount() - 1;
    // Entries run opposite to the table, so the end angle yields the first entry; -1 is passed on
    // unmirrored. With five beams, start -50 and end 10 degrees, no roll gives indices 0 and 3,
    // hence entries 1 to 4. A roll of 20 degrees moves the edges to -70 and -10, giving first 3
    // and last -1.
    return {j == -1 ? -1 : top - j, i == -1 ? -1 : top - i};
}

void CActiveRollCompensationStrategy::Apply(float start, float end, double roll, int& first, int& last) const
{
    const BeamSpan s = span(start, end, roll);
    first = s.first;
    last = s.last;
}

int CDMGDataRollCompensationStrategy::Apply(float start, float end, double roll, uint8_t* record,
                                            uint32_t count) const
{
    return applySpan(m_active->span(start, end, roll), record, count, true);
}

int CDMGDataRollCompensationStrategy::MarkSpan(int, int, int first, int last, uint8_t* record, uint32_t count) const
{
    return applySpan({first, last}, record, count, false);
}

int CDMGDataRollCompensationStrategy::MarkWithRoll(float start, float end, double roll, uint8_t* record,
                                                   uint32_t count) const
{
    const BeamSpan level = m_active->span(start, end, 0.0);
    const BeamSpan rolled = m_active->span(start, end, roll);
    return MarkSpan(level.first, level.last, rolled.first, rolled.last, record, count);
}

} // namespace lmr::detection
