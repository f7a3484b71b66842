#pragma once
// The scripted track a simulated GPS receiver reports: a vessel that starts
// at a position and time and runs a straight course at a steady speed, with a
// fixed constellation in view. Each epoch is the receiver's state at one
// moment of the track.

#include <cstdint>
#include <vector>

namespace nmeasim {

struct Satellite {
    int id = 0;             // PRN, 1-32 for GPS
    int elevationDeg = 0;
    int azimuthDeg = 0;
    int snrDb = 0;
};

struct TrackStart {
    double latitudeDeg = 57.15;
    double longitudeDeg = -2.09;
    double altitudeM = 12.5;
    double speedKnots = 5.0;
    double courseDeg = 45.0;
    double headingDeg = 47.5;
    double hdop = 0.87654321;
    // 2026-06-01 12:00:00 UTC.
    std::int64_t utcSeconds = 1780315200;
    std::vector<Satellite> satellites = {
        {2, 62, 45, 44}, {5, 35, 120, 40}, {9, 18, 200, 33}, {12, 75, 300, 47},
        {15, 8, 10, 25}, {21, 44, 250, 41}, {24, 27, 80, 37}, {29, 52, 160, 43},
    };
};

struct Epoch {
    std::int64_t utcSeconds = 0;  // whole seconds since 1970
    int centiseconds = 0;         // hundredths within that second
    double latitudeDeg = 0;
    double longitudeDeg = 0;
    double altitudeM = 0;
    double speedKnots = 0;
    double courseDeg = 0;
    double headingDeg = 0;
    double hdop = 0;
    bool fix2D = false;
    std::vector<Satellite> satellites;
};

class NmeaTrack {
public:
    explicit NmeaTrack(TrackStart start = TrackStart());
    // The state `elapsedMs` after the start (dead reckoning on a sphere of 60 nautical miles per degree).
    Epoch at(std::int64_t elapsedMs) const;
    const TrackStart& start() const { return m_start; }

private:
    TrackStart m_start;
};

} // namespace nmeasim
