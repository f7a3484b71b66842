#pragma once
// Qt's platform plugins keep their screen objects until the process ends, and
// the system libraries under them (X client libraries, GLX and Mesa, fontconfig,
// D-Bus, the accessibility bridge, the secret store's GIO client, the ODBC
// driver manager and drivers the target database's dialogs load; GLib and GStreamer under OpenCV's capture)
// keep blocks of their own set-up; a
// LeakSanitizer build would report them at every exit. Included once per
// program (main's file), it names them for LeakSanitizer by library and does
// nothing in other builds. None of these libraries calls back into the
// program's code, so a block the program leaks never carries their names;
// see also SystemLibraryWarmUp.h for the blocks whose stacks are too short to
// carry any name.

extern "C" const char* __lsan_default_suppressions();
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:libqxcb.so\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:libxcb\n"
           "leak:libX11.so\n"
           "leak:libGLX.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libfontconfig\n"
           "leak:libdbus-1.so\n"
           "leak:libatk-bridge\n"
           "leak:libatspi\n"
           "leak:libglib-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libsecret-1.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:libodbc.so\n"
           "leak:libodbcinst.so\n"
           "leak:libsqlite3odbc.so\n"
           "leak:libmaodbc.so\n";
}
