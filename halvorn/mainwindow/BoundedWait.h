#pragma once
// Runs the GUI thread's events until a condition holds or a time limit has
// passed, so that a peer that never answers (a stuck archive, a back end that
// does not stop) cannot hang the caller. The clock is injectable for tests.

#include <chrono>
#include <functional>

namespace mainwindow {

using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

SteadyClock systemSteadyClock();

// True when the condition held before the limit; events are processed in
// slices of at most `slice` while waiting (no busy spinning).
bool waitProcessingEvents(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                          const SteadyClock& clock, std::chrono::milliseconds slice = std::chrono::milliseconds(50));

} // namespace mainwindow
