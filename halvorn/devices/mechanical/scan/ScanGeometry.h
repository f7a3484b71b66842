#pragma once
// Where a scanning-sonar's scan lies: head steps and bearings, the sector
// test, the range and bearing of a world point and the rectangle the scan
// covers. World coordinates in metres, +y ahead, +x to the right; bearings
// in degrees clockwise from ahead in [0, 360).

#include <cstdint>

namespace mechsonar {

double bearingFromSteps(double steps);
// A bearing to head steps, rounded; 179.99° gives 6400, one past the last step.
std::uint32_t stepsFromBearing(double degrees);
// The same, never past the last step (6399).
std::uint16_t stepsFromBearingCapped(double degrees);

bool isInSector(double bearing, double start, double end);

struct Point2 {
    double x = 0.0;
    double y = 0.0;
};

struct RangeBearing {
    double range = 0.0;
    double bearing = 0.0;
};

// The mounting of the head: its offset and heading (degrees).
struct HeadMounting {
    double x = 0.0;
    double y = 0.0;
    double heading = 0.0;
};

RangeBearing worldToRangeBearing(Point2 point, const HeadMounting& mounting);

struct Rect {
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
    double width() const { return right - left; }
    double height() const { return top - bottom; }
    bool contains(Point2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
};

// The rectangle a scan of `rangeDm` covers: the whole circle's square when
// scanning continuously, else the sector from `start` to `end` (degrees).
Rect scanBoundingRect(std::uint16_t rangeDm, bool continuous, double start, double end, const HeadMounting& mounting);

} // namespace mechsonar
