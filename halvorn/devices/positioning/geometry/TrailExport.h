#pragma once
// The units' trails as the text of a ".trl" file: for each unit 0-16 and each
// of its fixes, newest first, "unit,x,y,z" and a line feed, where x, y, z are
// latitude, longitude (6 decimals) and height (3 decimals) when the project
// shows latitude/longitude, else UTM easting, northing (3 decimals) and
// height; a fix without any geographic reference gives its offsets as x and y.

#include "devices/positioning/geometry/UnitFix.h"

#include <array>
#include <deque>
#include <string>

namespace positioning {

using UnitTrails = std::array<std::deque<UnitFixRec>, 17>;

std::string trailExportText(const UnitTrails& trails, bool latLong, int ellipsoid);

} // namespace positioning
