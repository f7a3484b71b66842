#pragma once
// What the status line shows for the pointer over an imaging sonar's fan:
// range and bearing about the sonar (bearings positive to the right), and
// for developers the echo level of the pixel under the pointer.

#include <QPointF>
#include <QString>

namespace opengl {

class LumoraFanSource;

// Empty outside the configured sector and range.
QString formatCursorReadout(const LumoraFanSource& device, QPointF point);

// The echo level of a pixel, dB against 64: -84 for 0, else held to -84..12.
double echoLevelDb(int pixel);

} // namespace opengl
