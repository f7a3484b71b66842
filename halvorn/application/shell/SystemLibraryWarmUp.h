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
//
// The driver libraries it loads are also kept loaded until the process ends.
// Closing the X display unloads the GL driver, and with it libraries that
// keep thread-local blocks (LLVM among them); LeakSanitizer's final scan then
// walked the unloaded blocks' stale thread-local entries and its tracer died
// at exit now and then, after every test had passed.

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QWindow>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <dlfcn.h>
#include <link.h>
#endif

namespace app {

#if defined(__SANITIZE_ADDRESS__)
// Marks every loaded library with thread-local storage as never to be unloaded.
inline void keepThreadLocalLibrariesLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (!info->dlpi_name || !*info->dlpi_name)
                return 0;
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_TLS)
                    continue;
                if (void* handle = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
                    dlclose(handle);
                break;
            }
            return 0;
        },
        nullptr);
}
#endif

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
    keepThreadLocalLibrariesLoaded();
#endif
}

} // namespace app
