#pragma once
// The scene's images (normal maps, sky faces) are files in an "images"
// folder beside the program. A missing one is skipped with one log line.

#include <QImage>
#include <QString>

namespace opengl {

// The folder the program's images are looked up in: the program's folder.
QString defaultSceneImageFolder();

// The image as 32-bit pixels, or a null image (with one log line) when the
// file is missing or does not load. relative: "/images/...".
QImage loadSceneImage(const QString& folder, const QString& relative);

// A 2-D texture from the image's pixels as they lie in memory (blue, green,
// red, alpha: a BGRA upload) into an RGBA texture, repeat wrapping and linear filtering, on
// the active unit; 0 for a null image.
unsigned int makeRepeatTexture(struct GLContext& gl, const QImage& image);

} // namespace opengl
