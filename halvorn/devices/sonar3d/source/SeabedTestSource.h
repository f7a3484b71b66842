#pragma once
// A stand-in for a 3-D sonar's output, for the tests and the demo: nothing in
// the program turns a sonar's returns into 3-D points yet. Each call gives
// one swath across a synthetic seabed ahead of and below the sonar, as a
// downward-looking multibeam head sweeping forward would see it: a floor
// sloping gently to the east with a mound on the track. Positions are local
// metres from the sonar (east, up, north); the intensity falls off with the
// beam's angle from the vertical and is brighter on the mound. The track
// runs kSwathsPerTrack swaths forward, then starts again at the near end.
// Deterministic; no Qt.

#include <vector>

namespace sonar3d {

struct SeabedPoint {
    float east = 0.0f;
    float up = 0.0f;
    float north = 0.0f;
    float intensity = 0.0f;
};

class SeabedTestSource {
public:
    static constexpr int kBeams = 128;
    static constexpr int kSwathsPerTrack = 80;
    static constexpr float kHalfWidth = 6.0f;      // metres either side of the track
    static constexpr float kNearestNorth = 6.0f;   // the first swath, ahead of the sonar
    static constexpr float kSwathSpacing = 0.1f;
    static constexpr float kDepth = 2.0f;          // below the sonar at the near end

    // The seabed's height (local up, metres) under a local east/north position.
    static float seabedUp(float east, float north);

    std::vector<SeabedPoint> nextSwath();
    long long swathsMade() const { return m_made; }

private:
    long long m_made = 0;
};

} // namespace sonar3d
