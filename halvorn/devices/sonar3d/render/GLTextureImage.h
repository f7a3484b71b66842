#pragma once
// A picture from the program's resources as a mipmapped GL texture; 0 (with
// one log line) when the picture cannot be loaded.

#include <QString>

class QOpenGLExtraFunctions;

namespace sonar3d {

unsigned loadMipmappedTexture(QOpenGLExtraFunctions& f, const QString& resource);

} // namespace sonar3d
