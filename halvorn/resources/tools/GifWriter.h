#pragma once
// Writes an endlessly looping animated GIF from frames of equal size. Qt reads
// GIF but cannot write it, and the busy animation is the program's only GIF.
// Colours are reduced to a 6x6x6 cube; a pixel less than half opaque becomes
// the transparent index.

#include <QByteArray>
#include <QImage>
#include <QVector>

namespace resources {

// frames: ARGB images of one size; delay in hundredths of a second per frame.
// An empty result means the frames were empty or of different sizes.
QByteArray writeAnimatedGif(const QVector<QImage>& frames, int delayCentiseconds);

} // namespace resources
