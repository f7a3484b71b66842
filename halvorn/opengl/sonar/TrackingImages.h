#pragma once
// The pictures handed to the trackers: the rendered colour frame turned
// grey, and the numbered pictures written for a model's later training or
// extracted from a log.

#include <QImage>
#include <QString>

namespace opengl {

// 8-bit grey with the weights 0.299 red, 0.587 green, 0.114 blue; the rows
// keep their order.
QImage toTrackingGrey(const QImage& colour);

// Writes the picture as "image<N>.jpg" into the folder with the first N from
// `next` on whose file does not exist yet, so that an earlier collection is
// never overwritten. Returns the N written plus one, or `next` unchanged when
// nothing could be written.
int writeNumberedImage(const QImage& picture, const QString& folder, int next);

} // namespace opengl
