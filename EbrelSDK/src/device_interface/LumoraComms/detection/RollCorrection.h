#pragma once
// Active roll correction of a detection record: the span of beams that an
// angle span covers once the vehicle's roll is taken off, the markers of its
// first and last beam, and the clearing of the beams outside it.
//
// The beams of a record are taken to lie on the fixed fan of the roll
// correction: beam k of n at atan(tan 65° × (2k − (n − 1)) / (n − 1)), which
// for 256 beams is the 256-angle table from −65° to +65°. Beam indices of
// the span count from the other side of the fan (index n − 1 − k).

#include <cstdint>
#include <vector>

namespace lmr::detection {

// The fan of n beams described above; fewer than two beams have none.
std::vector<float> rollAngleTable(uint32_t beamCount);

class IMapSectorHandleAngleToBeamIndex {
public:
    virtual ~IMapSectorHandleAngleToBeamIndex() = default;
    virtual int Map(double angle) const = 0;
};

class CMapSectorHandleAngleToBeamIndex : public IMapSectorHandleAngleToBeamIndex {
public:
    // n ascending angles in radians.
    CMapSectorHandleAngleToBeamIndex(const float* angles, int count);
    // The beam whose angle interval holds the angle, or -1 outside the fan.
    int Map(double angle) const override;
    int beamCount() const { return m_count; }

private:
    int m_count;
    std::vector<double> m_upper;   // beams n/2 .. n-1
    std::vector<double> m_lower;   // beams 0 .. n/2-1
};

struct BeamSpan {
    int first = -1;
    int last = -1;
    bool operator==(const BeamSpan& o) const { return first == o.first && last == o.last; }
};

class IActiveRollCompensationStrategy {
public:
    virtual ~IActiveRollCompensationStrategy() = default;
    // start and end in degrees, roll in radians.
    virtual void Apply(float start, float end, double roll, int& first, int& last) const = 0;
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
    virtual ~IDMGDataRollCompensationStrategy() = default;
    virtual int Apply(float start, float end, double roll, uint8_t* record, uint32_t count) const = 0;
    virtual int MarkSpan(int first0, int last0, int first, int last, uint8_t* record, uint32_t count) const = 0;
};

class CDMGDataRollCompensationStrategy : public IDMGDataRollCompensationStrategy {
public:
    explicit CDMGDataRollCompensationStrategy(const CActiveRollCompensationStrategy* active) : m_active(active) {}
    // Clears position and intensity of every entry outside the span and
    // marks its ends; 1 when the whole span lies inside the fan.
    int Apply(float start, float end, double roll, uint8_t* record, uint32_t count) const override;
    // Only the markers of the span (first, last); the span without roll is
    // not used.
    int MarkSpan(int first0, int last0, int first, int last, uint8_t* record, uint32_t count) const override;
    int MarkWithRoll(float start, float end, double roll, uint8_t* record, uint32_t count) const;

private:
    const CActiveRollCompensationStrategy* m_active;
};

} // namespace lmr::detection
