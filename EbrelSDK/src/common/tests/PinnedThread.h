#pragma once
// Runs work on a thread of its own, held to the first `count` processors the
// calling thread may use, as a processor mask (taskset, a container's cpuset)
// holds a process. Threads the work starts inherit the mask.

#include <sched.h>

#include <optional>
#include <thread>

namespace rdxtest {

// Nothing when the caller may use fewer than `count` processors or the mask cannot be set.
template <typename Work>
auto onProcessors(int count, Work work) -> std::optional<decltype(work())>
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < count)
        return std::nullopt;
    cpu_set_t mask;
    CPU_ZERO(&mask);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &mask);
            ++taken;
        }
    std::optional<decltype(work())> result;
    std::thread pinned([&] {
        if (sched_setaffinity(0, sizeof mask, &mask) == 0)
            result = work();
    });
    pinned.join();
    return result;
}

} // namespace rdxtest
