#pragma once
// A V4 head's fixed position as grid coordinates: easting and northing in the
// position's own UTM zone, and back from a typed easting, northing and zone.
// Shared by the scanning sonar's and the sub-bottom profiler's panels.

#include <QString>

#include <optional>
#include <utility>

namespace devset {

// A UTM zone designator: a zone number 1 to 60 followed by exactly one band
// letter C to X other than I and O, either case ("30u", "3U").
bool isUtmZoneDesignator(const QString& text);

} // namespace devset

namespace gui {

struct GridPosition {
    bool valid = false;   // easting and northing are set only for a position the grid covers
    double easting = 0.0;
    double northing = 0.0;
    QString zone;         // "30N" when the position has none
};

GridPosition gridOfPosition(double latitude, double longitude, int ellipsoid);

// Latitude and longitude of the grid position; nothing when the zone is not
// one or the result is not a position.
std::optional<std::pair<double, double>> positionOfGrid(double easting, double northing, const QString& zone,
                                                        int ellipsoid);

} // namespace gui
