/*
 * Reads the time from an installed source or, when there is none, from the steady clock.
 */
#include "console/MonotonicTime.h"

#include <atomic>
#include <mutex>

namespace console {

namespace {

struct InstalledSource {
    std::mutex mutex;
    std::shared_ptr<const TimeSource> source;
    std::atomic<bool> present { false };   // spares the steady clock's readers the lock
};

InstalledSource& installed()
{
    static InstalledSource instance;
    return instance;
}

} // namespace

MonotonicTime monotonicNow()
{
    InstalledSource& current = installed();
    if (!current.present.load(std::memory_order_acquire))
        return std::chrono::steady_clock::now();
    // The copy keeps the source alive if it is replaced meanwhile, and lets its now() run outside
    // the lock.
    std::shared_ptr<const TimeSource> source;
    {
        std::lock_guard<std::mutex> lock(current.mutex);
        source = current.source;
    }
    return source ? source->now() : std::chrono::steady_clock::now();
}

void setTimeSource(std::shared_ptr<const TimeSource> source)
{
    InstalledSource& current = installed();
    std::lock_guard<std::mutex> lock(current.mutex);
    // A reader that sees the flag before the next line runs still waits for the mutex, so it finds
    // the new source.
    current.present.store(source != nullptr, std::memory_order_release);
    current.source = std::move(source);
}

} // namespace console
