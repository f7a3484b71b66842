/*
 * Counts the processors the calling thread's affinity mask allows, at least one, falling back to
 * the machine's count when the mask can't be read.
 */
#include "common/UsableProcessors.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace rdx {

unsigned usableProcessors()
{
    const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
    // A machine with more processors than a cpu_set_t holds needs a larger set.
    for (int size = std::max(CPU_SETSIZE, static_cast<int>(machine)); size <= (1 << 16); size *= 2) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (!set)
            break;
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        CPU_ZERO_S(bytes, set);
        const bool read = sched_getaffinity(0, bytes, set) == 0;
        const int count = read ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (read)
            return std::max(1, count);
        // EINVAL means the set is too small for the kernel's mask, so the size doubles, say 1024
        // to 2048.
        if (errno != EINVAL)
            break;
    }
    return machine;
}

} // namespace rdx
