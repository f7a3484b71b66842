#pragma once
// Qt's platform plugins keep their screen objects until the process ends; a
// LeakSanitizer build would report them at every exit. Included once per
// program (main's file), it names them for LeakSanitizer and does nothing in
// other builds.

extern "C" const char* __lsan_default_suppressions();
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libqxcb.so\nleak:libxcb\nleak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:libfontconfig\nleak:libdbus-1.so\n";
}
