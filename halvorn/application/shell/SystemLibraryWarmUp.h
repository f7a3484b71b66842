#pragma once
// The X client libraries, GLX and Mesa keep blocks from their one-time set-up
// until the process ends, and which blocks that is depends on the machine (the
// GL driver, the accessibility bridge). Their code keeps no frame pointers, so
// in a LeakSanitizer build the stacks of those blocks stop after a frame or two
// and no suppression by library can recognise them.
//
// This runs that set-up once, before anything else draws, with leak tracking
// off: a native OpenGL window and a context made current on it. Blocks the
// program allocates afterwards are tracked as usual. Outside a LeakSanitizer
// build it does nothing.

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWindow>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace app {

inline void setUpSystemLibrariesUntracked()
{
#if defined(__SANITIZE_ADDRESS__)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    __lsan::ScopedDisabler untracked;
    QWindow window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.resize(16, 16);
    window.create();
    QOpenGLContext context;
    if (context.create() && context.makeCurrent(&window))
        context.doneCurrent();
#endif
}

} // namespace app
