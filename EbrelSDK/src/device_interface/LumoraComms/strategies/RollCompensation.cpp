#include "strategies/RollCompensation.h"

#include "strategies/DetectionRecord.h"

#include <cmath>

namespace lmr {

namespace {

constexpr double RadiansPerDegree = M_PI / 180.0;

enum class SpanShape { Whole, Outside, RightEndInside, LeftEndInside, Other };

SpanShape shapeOf(int first, int last)
{
    if (first >= 0 && last >= 0)
        return SpanShape::Whole;
    if (first == -1 && last == -1)
        return SpanShape::Outside;
    if (first == -1 && last >= 0)
        return SpanShape::RightEndInside;
    if (first >= 0 && last == -1)
        return SpanShape::LeftEndInside;
    return SpanShape::Other;
}

// The ends of the kept part of the image; false when nothing is kept.
bool keptRange(SpanShape shape, int first, int last, int count, int& from, int& to)
{
    switch (shape) {
    case SpanShape::Whole:
        from = first;
        to = last;
        return true;
    case SpanShape::RightEndInside:
        from = 0;
        to = last;
        return true;
    case SpanShape::LeftEndInside:
        from = first;
        to = count - 1;
        return true;
    default:
        return false;
    }
}

void markEnds(DetectionEntries& entries, int from, int to)
{
    if (from >= 0 && from < entries.count())
        entries.setMarker(from, DetectionEntries::FirstBeamMarker);
    if (to >= 0 && to < entries.count())
        entries.setMarker(to, DetectionEntries::LastBeamMarker);
}

} // namespace

BeamSpan CActiveRollCompensationStrategy::span(float start, float end, double roll) const
{
    BeamSpan s;
    Apply(start, end, roll, s.first, s.last);
    return s;
}

void CActiveRollCompensationStrategy::Apply(float start, float end, double roll, int& first, int& last) const
{
    first = last = -1;
    if (!m_mapper)
        return;
    const int i = m_mapper->Map(start * RadiansPerDegree - roll);
    const int j = m_mapper->Map(end * RadiansPerDegree - roll);
    // The image's beam order runs opposite to the angles; the top index
    // follows the mapper's beam count rather than a fixed 256-beam fan.
    const int top = m_mapper->beamCount() - 1;
    first = j == -1 ? -1 : top - j;
    last = i == -1 ? -1 : top - i;
}

int CDMGDataRollCompensationStrategy::Apply(float start, float end, double roll, uint8_t* record,
                                            size_t recordBytes, int count)
{
    if (!m_active)
        return 0;
    int first = -1, last = -1;
    m_active->Apply(start, end, roll, first, last);
    DetectionEntries entries(record, recordBytes, count);
    const SpanShape shape = shapeOf(first, last);
    if (shape == SpanShape::Outside) {
        for (int i = 0; i < entries.count(); ++i)
            entries.clear(i);
        return 0;
    }
    int from = 0, to = 0;
    if (!keptRange(shape, first, last, entries.count(), from, to))
        return 0;
    for (int i = 0; i < entries.count(); ++i) {
        if (i < from || i > to)
            entries.clear(i);
    }
    markEnds(entries, from, to);
    return shape == SpanShape::Whole ? 1 : 0;
}

int CDMGDataRollCompensationStrategy::MarkSpan(int, int, int first, int last, uint8_t* record, size_t recordBytes,
                                               int count)
{
    DetectionEntries entries(record, recordBytes, count);
    const SpanShape shape = shapeOf(first, last);
    int from = 0, to = 0;
    if (keptRange(shape, first, last, entries.count(), from, to))
        markEnds(entries, from, to);
    return shape == SpanShape::Whole ? 1 : 0;
}

int CDMGDataRollCompensationStrategy::MarkWithRoll(float start, float end, double roll, uint8_t* record,
                                                   size_t recordBytes, int count)
{
    int first0 = -1, last0 = -1, first = -1, last = -1;
    if (m_active) {
        m_active->Apply(start, end, 0.0, first0, last0);
        m_active->Apply(start, end, roll, first, last);
    }
    return MarkSpan(first0, last0, first, last, record, recordBytes, count);
}

} // namespace lmr
