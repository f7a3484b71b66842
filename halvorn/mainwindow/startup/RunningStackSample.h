#pragma once
// Where another thread of this process is while it runs: a signal sent to it
// makes it write its own return addresses (the C library's backtrace) into
// a buffer the asking thread then reads. One thread of the process asks at a
// time (the GUI watchdog's); the handler is installed by the first sampler
// and stays for the process's life. Used for long stretches of work on the
// GUI thread, which a sample of a sleeping thread's stack cannot see.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace startup {

class RunningStackSampler {
public:
    explicit RunningStackSampler(pid_t thread);
    // The thread's return addresses, innermost first; empty when it did not
    // answer within `wait` (its sample is then thrown away).
    std::vector<std::uintptr_t> sample(std::chrono::microseconds wait) const;

private:
    pid_t m_thread;
};

// The addresses named by module and offset (and by symbol where the module
// exports one), as a one-line stack, at most `frames` of them; the sampler's
// own frames (the handler and the signal's return) are left out.
std::string nameAddresses(const std::vector<std::uintptr_t>& addresses, int frames = 24);

// The frames of a stack that lie in the program's own file (not in a
// library), named: what tells which of the program's code a sample was in.
// Empty when none does.
std::string programFrames(const std::vector<std::uintptr_t>& addresses, int frames = 12);

} // namespace startup
