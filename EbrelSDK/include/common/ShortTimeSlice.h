#pragma once
// Asks the scheduler to treat the calling thread as one that runs briefly
// after each wake-up: a short time slice under the kernel's fair policy, so
// that once woken it runs ahead of a long-running thread on the same CPU
// instead of waiting out that thread's slice. Its policy, share of the CPU
// and nice value stay as they were. Kernels before 6.12 keep their own
// slice for every thread; there the call changes nothing.

namespace rdx {

// The slice asked for: the kernel's smallest.
constexpr unsigned long long kShortTimeSliceNs = 100000;

// True when the thread now has the short slice.
bool requestShortTimeSlice();
// The calling thread's slice as the kernel reports it, 0 when it reports none.
unsigned long long currentTimeSliceNs();

} // namespace rdx
