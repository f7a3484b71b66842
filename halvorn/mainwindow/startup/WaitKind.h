#pragma once
// Whose a blocked wait of the GUI thread was, from what the watchdog found:
// the call's target and the code on the sleeping thread's stack. The program's
// own waits on the disk, on a device or on a lock are faults (the GUI thread
// never waits on a worker, a device or the disk); a wait inside Mesa's
// software rasteriser (the frame waiting for llvmpipe's threads) or on a lock
// of Qt's windowing or the X and GL libraries is theirs, not the program's.
// Whose lock it was is told by the stack: a lock call enters the kernel from
// the C library, Qt Core or Boost (a wait entered from the sanitizers'
// runtime is its own lock), and the first code beyond those primitives (and
// the sanitizers' wrappers) took the lock. A wait entered from anywhere else
// cannot be told and is reported as such.

#include <string>

namespace startup {

struct SleepingCall;

enum class WaitKind {
    disk,           // a file or the file system
    device,         // a device file outside the rasteriser
    programLock,    // a mutex or condition taken by the program's code (or Qt's, called by it)
    rasteriser,     // inside Mesa's software rasteriser and its GL and X glue
    libraryLock,    // a mutex or condition of Qt's windowing or of the X and GL libraries
    libraryFile,    // a file the windowing libraries read for themselves (the cursor theme's)
    sanitizerLock,  // a lock of the sanitizers' runtime (its allocator's), met by any code that allocates
    other,          // a sleep, a socket or a pipe, or a lock whose owner the stack does not tell
};

// `call` the system call, `on` what it is on, `stack` the watchdog's stack
// sample ("module(symbol)+0x.. module+0x..", innermost first; may be empty).
WaitKind kindOfWait(long call, const SleepingCall& on, const std::string& stack);

// Whether a wait of this kind is the program's fault.
bool isFault(WaitKind kind);

// How the watchdog's log line names the kind (" ms <phrase> <call>").
const char* phraseOf(WaitKind kind);

bool inSoftwareRasteriser(const std::string& stack);

} // namespace startup
