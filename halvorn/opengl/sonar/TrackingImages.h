#pragma once
// The pictures handed to the trackers: the rendered colour frame turned
// grey (the picture writer names and writes the files made of them).

#include <QImage>
#include <QString>

namespace opengl {

// 8-bit grey with the weights 0.299 red, 0.587 green, 0.114 blue; the rows
// keep their order.
QImage toTrackingGrey(const QImage& colour);

} // namespace opengl
