#pragma once
// What a thread of this process sleeps on inside a system call: the call's
// name and, for a call on a file descriptor or a path, what it names (read
// from the thread's proc entry and, for a path, from its memory), and whether
// that is a wait on the disk. For the GUI watchdog's diagnostics; read while
// the thread sleeps, so what it names may already be stale when it wakes.

#include <string>

#include <sys/types.h>

namespace startup {

struct SleepingCall {
    std::string on;      // the file, socket or path the call is on; empty when none or unknown
    bool disk = false;   // a call on a file or the file system (not a pipe, a socket or a device)
};

std::string systemCallName(long call);

// What `thread`, sleeping in `call`, waits on; nothing known when it is no
// longer in that call.
SleepingCall describeSleepingCall(pid_t thread, long call);

// The disk part alone: whether `call` on `on` (a path, or a descriptor's
// target as /proc names it) is a wait on the disk.
bool isDiskWait(long call, const std::string& on);

} // namespace startup
