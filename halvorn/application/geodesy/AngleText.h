#pragma once
// Degree-minute-second conversions and the texts of coordinates in the three
// display forms (0 decimal degrees, 1 degrees and decimal minutes, 2 degrees,
// minutes and seconds).

#include "application/geodesy/ChartTypes.h"

#include <QString>

namespace app {

double degMinToDegrees(int degrees, double minutes);
double degMinSecToDegrees(int degrees, int minutes, double seconds);
void splitDegMinSec(double value, int& degrees, int& minutes, double& seconds);

// Any other form leaves the text unchanged.
void formatAngle(QString& text, double value, int form);
void formatLatLong(QString& latText, QString& longText, const CLatLong& position, int form);

} // namespace app
