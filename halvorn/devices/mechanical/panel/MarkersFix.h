#pragma once
// Where the head is, from two geo-reference markers: each marker has a
// position in the sonar view's plane (metres from the head) and a geographic
// position the user typed. The view's marker-to-marker vector is turned and
// scaled onto the geographic one in the local frame at marker A, and the head
// is where the view's origin lands.

#include "application/geodesy/ChartTypes.h"

namespace devset {

struct GeoRefMarkerSettings;

struct MarkersFix {
    enum Outcome { Found, InvalidPosition, TooFarApart, NotSeparated };
    Outcome outcome = InvalidPosition;
    app::CLatLong position;   // only when found
};

// maxRange: the head type's longest range in metres; markers further apart
// than three times that are refused.
MarkersFix positionFromMarkers(const GeoRefMarkerSettings& a, const GeoRefMarkerSettings& b, double maxRange);

} // namespace devset
