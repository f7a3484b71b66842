#pragma once
// The splash screen's minimum time: waits in the event loop (the splash keeps
// painting, the process sleeps) until `since` has run for `minimum`; returns at
// once when it already has.

#include <QElapsedTimer>

#include <chrono>

namespace startup {

constexpr std::chrono::milliseconds kMinimumSplashTime {2500};

void waitForSplashTime(const QElapsedTimer& since, std::chrono::milliseconds minimum = kMinimumSplashTime);

} // namespace startup
