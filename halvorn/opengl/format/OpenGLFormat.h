#pragma once
// The best OpenGL version the machine offers, probed once at start-up before
// any view exists; other parts choose features by it.

#include <QString>
#include <QSurfaceFormat>

namespace opengl {
namespace OpenGLFormat {

// Runs the probe and returns the format it settled on.
QSurfaceFormat getBestSurfaceFormat();
bool isOpenGLVersionOK();   // 2.1 or later
QString getOpenGLVersion();
QString getRequiredOpenGLVersion();
int getOpenGLMajorVersion();
int getOpenGLMinorVersion();
QSurfaceFormat::RenderableType getOpenGLBackend();
// Image load/store and atomic counters: 4.2 or later.
bool orderIndependentTransparencyAvailable();

// The found version as the probe stores it; for tests of version-dependent
// behaviour, which put the previous value back.
void setFoundVersion(int major, int minor);

} // namespace OpenGLFormat
} // namespace opengl
