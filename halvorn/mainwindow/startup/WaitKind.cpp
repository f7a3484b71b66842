#include "mainwindow/startup/WaitKind.h"

#include "mainwindow/startup/SleepingCall.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <vector>

#include <sys/syscall.h>

namespace startup {

namespace {

bool moduleIsOneOf(const std::string& module, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (module.compare(0, std::strlen(name), name) == 0)
            return true;
    return false;
}

// Where a lock wait of whoever takes the lock enters the kernel: the C
// library's locks and conditions, and Qt Core's and Boost's mutexes and waits
// above them. A wait whose innermost code is elsewhere did not come through a
// lock call (a sanitizer's own lock, a stack read amiss).
bool isLockEntry(const std::string& module)
{
    return moduleIsOneOf(module, {"libc.so", "libc-", "libpthread", "libstdc++", "libQt5Core", "libboost_"});
}

// The primitives a lock wait goes through whoever takes the lock: the lock
// entries, the loader's and the sanitizers' wrappers.
bool isLockPrimitive(const std::string& module)
{
    return isLockEntry(module) || moduleIsOneOf(module, {"ld-linux", "libgcc_s", "libasan", "libubsan"});
}

bool isSanitizerRuntime(const std::string& module) { return moduleIsOneOf(module, {"libasan", "libubsan"}); }

// Qt's windowing and painting, its QML engine and Quick scene, its X platform
// plugin and the X, GL and font libraries beneath: a lock taken there is
// theirs (the display's lock, a reply awaited from the X server, a frame
// handed to the rasteriser, a QML component's load waiting for the engine's
// own loader thread), met while the GUI thread paints, flushes a window or
// makes a view.
bool isWindowingOrGlLibrary(const std::string& module)
{
    return moduleIsOneOf(module, {"libQt5Gui", "libQt5Widgets", "libQt5OpenGL", "libQt5XcbQpa", "libqxcb",
                                  "libQt5Qml", "libQt5Quick",
                                  "libX11", "libxcb", "libXext", "libXi", "libXrender", "libxkbcommon", "libGL",
                                  "libEGL", "libGLX", "libGLdispatch", "libglapi", "libdrm", "libLLVM",
                                  "libxshmfence", "swrast_dri", "libgallium", "libfontconfig", "libfreetype"});
}

// A cursor file of an icon theme: ".../icons/<theme>/cursors/<name>" (or ~/.icons).
bool isThemeCursor(const std::string& path)
{
    const std::size_t icons = path.find("icons/");
    return icons != std::string::npos && path.find("/cursors/", icons + 5) != std::string::npos;
}

// The module of each entry of a stack sample, innermost first:
// "module(symbol)+0x.." or "module+0x.." ("libstdc++" has a '+' of its own).
std::vector<std::string> modulesOf(const std::string& stack)
{
    std::vector<std::string> modules;
    std::istringstream entries(stack);
    for (std::string entry; entries >> entry;)
        modules.push_back(entry.substr(0, std::min(entry.find('('), entry.rfind("+0x"))));
    return modules;
}

bool hasPrefix(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

bool inSoftwareRasteriser(const std::string& stack)
{
    for (const char* module : {"swrast_dri", "libgallium", "libGLX_mesa", "libglapi", "libxshmfence"})
        if (stack.find(module) != std::string::npos)
            return true;
    return false;
}

WaitKind kindOfWait(long call, const SleepingCall& on, const std::string& stack)
{
    // Mesa keeps its compiled shaders in a cache of its own and reads it as
    // the GL driver builds a program: the driver's wait, not the program's.
    if (on.disk && on.on.find("/mesa_shader_cache/") != std::string::npos)
        return WaitKind::rasteriser;
    // A cursor of the desktop's theme is read by the X cursor library the
    // first time Qt's X plugin shows it (the busy cursor of an opening
    // project, of the close): Qt's wait, which the program cannot move.
    if (on.disk && isThemeCursor(on.on))
        return WaitKind::libraryFile;
    if (on.disk)
        return WaitKind::disk;
    if (inSoftwareRasteriser(stack))
        return WaitKind::rasteriser;
    if (hasPrefix(on.on, "/dev/"))
        return WaitKind::device;
    if (call != SYS_futex)
        return WaitKind::other;
    const std::vector<std::string> modules = modulesOf(stack);
    if (modules.empty())
        return WaitKind::other;
    if (isSanitizerRuntime(modules.front()))
        return WaitKind::sanitizerLock;   // its allocator's or its reports' own lock
    if (!isLockEntry(modules.front()))
        return WaitKind::other;
    for (const std::string& module : modules)
        if (!isLockPrimitive(module))
            return isWindowingOrGlLibrary(module) ? WaitKind::libraryLock : WaitKind::programLock;
    return WaitKind::other;
}

bool isFault(WaitKind kind)
{
    return kind == WaitKind::disk || kind == WaitKind::device || kind == WaitKind::programLock;
}

const char* phraseOf(WaitKind kind)
{
    switch (kind) {
    case WaitKind::disk: return "on the disk in";
    case WaitKind::device: return "on a device in";
    case WaitKind::programLock: return "on a lock of the program in";
    case WaitKind::rasteriser: return "in the software rasteriser, in";
    case WaitKind::libraryLock: return "on a lock of the windowing or GL libraries in";
    case WaitKind::libraryFile: return "on a file the windowing libraries read in";
    case WaitKind::sanitizerLock: return "on a lock of the sanitizers' runtime in";
    case WaitKind::other: break;
    }
    return "in";
}

} // namespace startup
