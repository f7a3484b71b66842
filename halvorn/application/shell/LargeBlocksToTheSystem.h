#pragma once
// Sonar images are blocks of one to two megabytes, made and freed dozens of
// times a second on several threads. glibc raises its mmap threshold each
// time such a mapped block is freed, and from then on serves them from its
// arenas, whose freed space it keeps: over a long run the window's resident
// memory grew by several percent while the memory in use stayed level. A
// fixed threshold keeps every block above it mapped, and handed back to the
// system when it is freed.

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

constexpr int kLargeBlockBytes = 512 * 1024;

inline void handLargeBlocksBackToTheSystem()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

} // namespace app
