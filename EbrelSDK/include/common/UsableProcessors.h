#pragma once
// The processors the calling thread may run on: its affinity mask, which a
// processor mask (taskset, a container's cpuset) narrows, unlike the
// machine's count that std::thread::hardware_concurrency() gives. Pools size
// themselves from this, so that they start no more threads than can run.

namespace rdx {

// At least 1; the machine's count when the mask cannot be read.
unsigned usableProcessors();

} // namespace rdx
