#pragma once
// Runs a piece of a test on its own thread and waits a bounded time for it:
// a deadlock then fails the test with a message instead of hanging the run.
// A thread stuck on a lock cannot be ended, so the process ends at once.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <utility>

namespace lmr::test {

template <typename Fn>
void finishesWithin(std::chrono::seconds limit, const char* what, Fn&& fn)
{
    std::packaged_task<void()> task(std::forward<Fn>(fn));
    auto done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not finish within %lld s: deadlock\n", what,
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    runner.join();
    done.get();
}

} // namespace lmr::test
