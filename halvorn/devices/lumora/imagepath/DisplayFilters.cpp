#include "devices/lumora/imagepath/DisplayFilters.h"

namespace lumora {

namespace {

bool sameGeometry(const CTgtImg& image, const CTgtImg& current)
{
    return !image.m_pixels.empty() && image.m_beamCount == current.m_beamCount
        && image.m_rangeCount == current.m_rangeCount;
}

} // namespace

double averagingWeight(int level)
{
    switch (level) {
    case 2: return 0.5;
    case 3: return 0.2;
    case 4: return 0.01;
    default: return 0.8;
    }
}

double movementFactor(int level)
{
    switch (level) {
    case 2: return 0.94;
    case 3: return 0.96;
    case 4: return 0.99;
    default: return 0.9;
    }
}

void DisplayFilters::apply(const CTgtImg& current, const DisplayFilterLevels& levels)
{
    if (!levels.on)
        return;
    if (levels.averaging != 0)
        average(current, levels.averaging);
    else if (levels.movement != 0)
        move(current, levels.movement);
    else if (levels.persistence != 0)
        persist(current, levels.persistence);
}

void DisplayFilters::average(const CTgtImg& current, int level)
{
    if (sameGeometry(m_averaging, current))
        m_averaging.blend(current, averagingWeight(level));
    else
        m_averaging = current;
}

void DisplayFilters::move(const CTgtImg& current, int level)
{
    if (sameGeometry(m_movement, current))
        m_movement.decayMax(current, movementFactor(level));
    else
        m_movement = current;
}

void DisplayFilters::persist(const CTgtImg& current, int level)
{
    // The averaging and movement images feed this one: a stale geometry in
    // either (left by another level) restarts all three.
    if (!sameGeometry(m_persistence, current) || !sameGeometry(m_averaging, current)
        || !sameGeometry(m_movement, current)) {
        m_persistence = current;
        m_movement = current;
        m_averaging = current;
        return;
    }
    const double factor = movementFactor(level);
    m_averaging.blend(current, factor);
    m_movement.decayMax(current, factor);
    // The persistence image is the moving peaks above the slow average; it
    // takes the movement image's bytes in place of a separate work frame.
    m_persistence = m_movement;
    m_persistence.subtractScaled(m_averaging, 1.0);
}

} // namespace lumora
