#pragma once
// One fix of one tracked unit as the plan view and the chart keep it in their
// trails: the unit's vessel-frame offsets, the reference position at the fix
// (the fixed platform, or the vessel's GPS position), the unit's geographic
// position (its own, or placed from the offsets and the heading), the plan
// heading, the GPS time before the fix, and its UTM position.

#include "charts/geodesy/EastingNorthing.h"
#include "charts/geodesy/LatLong.h"

#include "application/geodesy/ChartTypes.h"

#include <cstdint>

namespace positioning {

CLatLong toChartLatLong(const app::CLatLong& position);
app::CLatLong toAppLatLong(const CLatLong& position);
// Both coordinates exactly 0.
bool isZeroLatLong(const CLatLong& position);

// Vessel-frame offsets (x to starboard, y ahead) turned north-up by a heading in degrees.
void vesselToEastNorth(double x, double y, double headingDegrees, double& east, double& north);

struct UnitFixRec {
    UnitFixRec() = default;
    // The unit position when it has a non-zero latitude or longitude, else
    // the reference moved by the offsets turned north-up by the heading.
    UnitFixRec(const CLatLong& unit, const CLatLong& reference, double x, double y, double z, double heading,
               std::uint64_t gpsTime, int ellipsoid);

    // The UTM position: the unit's own in its zone, else the reference's
    // moved by the offsets in the reference's zone, else (no reference) the
    // plain east and north offsets with `relativeOnly` set.
    void updateUtm(int ellipsoid);
    CLatLong geoPosition() const;
    bool isRelativeOnly() const;

    double offsetX = 0.0;
    double offsetY = 0.0;
    double offsetZ = 0.0;
    double refLongitude = 0.0;
    double refLatitude = 0.0;
    double refHeight = 0.0;
    CLatLong position;
    double heading = 0.0;
    std::uint64_t gpsTime = 0;
    bool relativeOnly = false;
    CUTMEastingNorthing utm;
};

} // namespace positioning
