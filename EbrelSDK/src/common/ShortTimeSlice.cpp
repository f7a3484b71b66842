#include "common/ShortTimeSlice.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace rdx {

namespace {

// The kernel's sched_attr, first version (its header clashes with the C library's).
struct SchedAttr {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;
    uint64_t deadline;
    uint64_t period;
};
static_assert(sizeof(SchedAttr) == 48, "the kernel's first sched_attr is 48 bytes");

bool readAttributes(SchedAttr& attr)
{
    attr = {};
    return syscall(SYS_sched_getattr, 0, &attr, static_cast<unsigned>(sizeof attr), 0u) == 0;
}

} // namespace

bool requestShortTimeSlice()
{
    SchedAttr attr {};
    if (!readAttributes(attr) || (attr.policy != SCHED_OTHER && attr.policy != SCHED_BATCH))
        return false;
    // The policy and nice value are passed back as they are: a thread may not
    // lower its nice value without the privilege to, and asks for no more CPU.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    if (nice == -1 && errno != 0)
        return false;
    attr.size = sizeof attr;
    attr.flags = 0;
    attr.nice = nice;
    attr.runtime = kShortTimeSliceNs;
    if (syscall(SYS_sched_setattr, 0, &attr, 0u) != 0)
        return false;
    return currentTimeSliceNs() == kShortTimeSliceNs;
}

unsigned long long currentTimeSliceNs()
{
    SchedAttr attr {};
    return readAttributes(attr) ? attr.runtime : 0;
}

} // namespace rdx
