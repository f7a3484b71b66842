#pragma once
// Polls a condition until it holds or the timeout passes: for tests that wait
// on another thread's work without a signal of their own to wait on. The
// default timeout is generous for a loaded machine; a holding condition ends
// the wait at once.

#include <chrono>
#include <thread>

namespace testsupport {

template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30),
                std::chrono::milliseconds step = std::chrono::milliseconds(2))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace testsupport
