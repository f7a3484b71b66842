#pragma once
// Active roll correction: the span of image beams that an angle span covers
// once the vehicle's roll is taken out, and that span applied to the
// per-beam detection data.

#include "strategies/BeamIndexMapping.h"

#include <cstddef>
#include <cstdint>

namespace lmr {

// Image beams of a span; -1 for an end outside the image.
struct BeamSpan {
    int first = -1;
    int last = -1;
    bool operator==(const BeamSpan& o) const { return first == o.first && last == o.last; }
};

class IActiveRollCompensationStrategy {
public:
    // start, end: degrees; roll: radians. first/last are image beams (the
    // image runs opposite to the angles), -1 when outside the image.
    virtual void Apply(float start, float end, double roll, int& first, int& last) const = 0;
    virtual ~IActiveRollCompensationStrategy() = default;
};

class CActiveRollCompensationStrategy : public IActiveRollCompensationStrategy {
public:
    explicit CActiveRollCompensationStrategy(const CMapSectorHandleAngleToBeamIndex* mapper) : m_mapper(mapper) {}
    void Apply(float start, float end, double roll, int& first, int& last) const override;
    BeamSpan span(float start, float end, double roll) const;

private:
    const CMapSectorHandleAngleToBeamIndex* m_mapper;
};

class IDMGDataRollCompensationStrategy {
public:
    virtual int Apply(float start, float end, double roll, uint8_t* record, size_t recordBytes, int count) = 0;
    virtual int MarkSpan(int first0, int last0, int first, int last, uint8_t* record, size_t recordBytes,
                         int count) = 0;
    virtual ~IDMGDataRollCompensationStrategy() = default;
};

// Works on a detection record of recordBytes bytes holding count entries
// (fewer when they do not fit).
class CDMGDataRollCompensationStrategy : public IDMGDataRollCompensationStrategy {
public:
    explicit CDMGDataRollCompensationStrategy(const IActiveRollCompensationStrategy* active) : m_active(active) {}

    // Clears the entries outside the rolled span and marks its ends; 1 when
    // the whole span lies inside the image, else 0.
    int Apply(float start, float end, double roll, uint8_t* record, size_t recordBytes, int count) override;
    // Marks the ends of the span (first, last) without clearing anything;
    // the span without roll is not used. 1 when the span is whole.
    int MarkSpan(int first0, int last0, int first, int last, uint8_t* record, size_t recordBytes,
                 int count) override;
    int MarkWithRoll(float start, float end, double roll, uint8_t* record, size_t recordBytes, int count);

private:
    const IActiveRollCompensationStrategy* m_active;
};

} // namespace lmr
