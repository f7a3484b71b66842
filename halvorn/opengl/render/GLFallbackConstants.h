#pragma once
// Desktop OpenGL names that Qt's OpenGL headers leave out when they are built
// for OpenGL ES: the renderers ask for them only where the driver has them.

#include <QOpenGLFunctions>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif
#ifndef GL_LINE_SMOOTH
#define GL_LINE_SMOOTH 0x0B20
#endif
#ifndef GL_LINE_SMOOTH_HINT
#define GL_LINE_SMOOTH_HINT 0x0C52
#endif
#ifndef GL_CLAMP
#define GL_CLAMP 0x2900
#endif
