#pragma once
// A rough picture of where another thread of this process sleeps: the words
// on its stack, from its stack pointer up, that point into loaded code, named
// by module and offset (and by symbol where the module exports one). Read
// while the thread sleeps in a system call; a heuristic, for a diagnostic
// line, not an unwinder: stale return addresses may appear among the real ones.

#include <string>

#include <sys/types.h>

namespace startup {

// At most `frames` names, innermost first; empty when the thread is not in a
// system call or its stack cannot be read.
std::string threadStackSample(pid_t thread, int frames = 12);

} // namespace startup
