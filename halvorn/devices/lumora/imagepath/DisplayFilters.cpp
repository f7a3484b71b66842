/*
 * Folds each incoming frame into images kept from earlier ones, so results depend on the order of
 * frames. apply picks one filter, which either replaces its image with the frame or updates it in
 * place through the byte kernels. The averaging and movement images serve both their own filter
 * and persistence, so after a change of filter a matching image carries on from what it last held.
 */
#include "devices/lumora/imagepath/DisplayFilters.h"

#include <algorithm>

namespace lumora {

namespace {

// An empty stored image counts as a mismatch, which is how the first frame seeds a filter.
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
    if (!sameGeometry(m_averaging, current)) {
        m_averaging = current;
        return;
    }
    m_averaging.copyHeaderFrom(current);
    // sameGeometry compares beam and range counts only, so the smaller buffer size bounds what the
    // kernel reads and writes.
    const std::size_t n = std::min(current.m_pixels.size(), m_averaging.m_pixels.size());
    blendPixels(m_averaging.m_pixels.data(), current.m_pixels.data(), n, averagingWeight(level));
}

const DecayFixedPoint& DisplayFilters::decayFor(double factor)
{
    // Comparing doubles for equality works because movementFactor returns the same literal for a
    // level each time. The returned reference shows the new decay once another factor is asked
    // for.
    if (m_decay.factor() != factor)
        m_decay = DecayFixedPoint(factor);
    return m_decay;
}

void DisplayFilters::move(const CTgtImg& current, int level)
{
    if (!sameGeometry(m_movement, current)) {
        m_movement = current;
        return;
    }
    m_movement.copyHeaderFrom(current);
    const std::size_t n = std::min(current.m_pixels.size(), m_movement.m_pixels.size());
    decayMaxPixels(m_movement.m_pixels.data(), current.m_pixels.data(), n, decayFor(movementFactor(level)));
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
    // The averaging image is blended with the movement factor as weight; the
    // persistence image is the moving peaks above that average.
    m_averaging.copyHeaderFrom(current);
    m_movement.copyHeaderFrom(current);
    m_persistence.copyHeaderFrom(current);
    const std::size_t n = std::min({current.m_pixels.size(), m_averaging.m_pixels.size(),
                                     m_movement.m_pixels.size(), m_persistence.m_pixels.size()});
    // Level 1 has factor 0.9: with average 100, peak 200 and a new pixel of 50, the average
    // becomes (100 x 10 + 50 x 90) / 100 = 55, the peak max(50, 180) = 180 and the output 125.
    persistPixels(current.m_pixels.data(), m_averaging.m_pixels.data(), m_movement.m_pixels.data(),
                  m_persistence.m_pixels.data(), n, decayFor(movementFactor(level)));
}

} // namespace lumora
