#pragma once
// Maps a beam angle to the index of the image beam that holds it.

#include <vector>

namespace lmr {

class IMapSectorHandleAngleToBeamIndex {
public:
    virtual int Map(double angle) const = 0;
    virtual ~IMapSectorHandleAngleToBeamIndex() = default;
};

class CMapSectorHandleAngleToBeamIndex : public IMapSectorHandleAngleToBeamIndex {
public:
    // angles: the image's beam angles in radians, ascending.
    CMapSectorHandleAngleToBeamIndex(const float* angles, int count);

    // The beam of an angle in radians; -1 when it lies outside the image.
    // Negative angles round down to the beam below, others up to the beam
    // at or above.
    int Map(double angle) const override;
    int beamCount() const { return m_count; }

private:
    int m_count = 0;
    std::vector<double> m_upper;   // beams count/2 .. count-1
    std::vector<double> m_lower;   // beams 0 .. count/2-1
};

} // namespace lmr
