/*
 * Samples a height formula one swath at a time. seabedUp() depends only on its arguments; the
 * running swath count is the only state and selects the northing.
 */
#include "devices/sonar3d/source/SeabedTestSource.h"

#include <algorithm>
#include <cmath>

namespace sonar3d {
namespace {

constexpr float kSlope = 0.08f;         // the floor rises this much per metre east
constexpr float kMoundHeight = 1.2f;
constexpr float kMoundRadius = 1.5f;
// Halfway along the track: 6 + 0.5 * 0.1 * 80 = 10 m north.
constexpr float kMoundNorth = SeabedTestSource::kNearestNorth +
                              0.5f * SeabedTestSource::kSwathSpacing * SeabedTestSource::kSwathsPerTrack;

float moundShare(float east, float north)
{
    const float d2 = east * east + (north - kMoundNorth) * (north - kMoundNorth);
    return std::exp(-d2 / (kMoundRadius * kMoundRadius));
}

} // namespace

float SeabedTestSource::seabedUp(float east, float north)
{
    return -kDepth + kSlope * east + kMoundHeight * moundShare(east, north);
}

std::vector<SeabedPoint> SeabedTestSource::nextSwath()
{
    const float north = kNearestNorth + kSwathSpacing * float(m_made % kSwathsPerTrack);
    ++m_made;
    std::vector<SeabedPoint> swath(kBeams);
    for (int beam = 0; beam < kBeams; ++beam) {
        SeabedPoint& p = swath[std::size_t(beam)];
        // Dividing by kBeams - 1 puts beam 0 at -6 m and beam 127 at +6 m.
        p.east = -kHalfWidth + 2.0f * kHalfWidth * float(beam) / float(kBeams - 1);
        p.north = north;
        p.up = seabedUp(p.east, north);
        const float angle = std::atan2(std::fabs(p.east), -p.up);
        const float falloff = std::cos(angle);
        // The weights add up to 1, reached on the mound's top straight below the sonar.
        p.intensity = std::clamp(0.25f + 0.45f * falloff * falloff + 0.3f * moundShare(p.east, north), 0.0f, 1.0f);
    }
    return swath;
}

} // namespace sonar3d
