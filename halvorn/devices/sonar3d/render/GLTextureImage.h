#pragma once
// A picture from the program's resources as a mipmapped GL texture; 0 (with
// one log line) when the picture cannot be loaded. With `bottomRowFirst` the
// picture's bottom row is uploaded first, as textures rendered by OpenGL are,
// so the textured quad shows it upright.

#include <QString>

class QOpenGLExtraFunctions;

namespace sonar3d {

unsigned loadMipmappedTexture(QOpenGLExtraFunctions& f, const QString& resource, bool bottomRowFirst = false);

} // namespace sonar3d
