#pragma once
// The three display-filter images a sonar's views may draw instead of the
// current image: averaging, movement (peak hold with decay) and persistence.
// Only the first non-zero level, in that order, is computed per frame. An
// image whose geometry no longer matches the frame restarts from it.
// The results are the frame's blend (exact, see FilterKernels.h), decayMax
// and subtractScaled; the persistence level computes its three images in
// one pass over the pixels.

#include "devices/lumora/imagepath/FilterKernels.h"

#include "ECDLogDataTypes/TgtImg.h"

namespace lumora {

struct DisplayFilterLevels {
    bool on = false;
    int averaging = 0;    // 0 off, 1..4
    int movement = 0;
    int persistence = 0;
};

// Blend weight of the new frame for an averaging level.
double averagingWeight(int level);
// Decay factor of the held peak for a movement or persistence level.
double movementFactor(int level);

class DisplayFilters {
public:
    void apply(const CTgtImg& current, const DisplayFilterLevels& levels);

    const CTgtImg& averagingImage() const { return m_averaging; }
    const CTgtImg& movementImage() const { return m_movement; }
    const CTgtImg& persistenceImage() const { return m_persistence; }

private:
    void average(const CTgtImg& current, int level);
    void move(const CTgtImg& current, int level);
    void persist(const CTgtImg& current, int level);

    CTgtImg m_averaging;
    CTgtImg m_movement;
    CTgtImg m_persistence;
    // The decay of the current factor (its fixed point is searched once per factor).
    const DecayFixedPoint& decayFor(double factor);

    DecayFixedPoint m_decay;
};

} // namespace lumora
