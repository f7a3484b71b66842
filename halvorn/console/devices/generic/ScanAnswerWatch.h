#pragma once
// The scan for an attitude sensor waits for the sensor on the line it was
// looked for on: any bytes from that line answer it; none within the limit,
// and the sensor is not found there.
//
// Threads: armed and cancelled on the console thread, heard on the
// transport's I/O thread, expired on the worker. Lock-free: of hearing and
// expiring, only the first ends a scan.

#include "console/MonotonicTime.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace console {

class ScanAnswerWatch {
public:
    // As long as the sensor kit's own scan of a line waits for a sensor.
    static constexpr std::chrono::milliseconds kAnswerLimit { 3000 };

    // Starts waiting for bytes from `port`; a scan already waiting is replaced.
    void watch(int32_t port, MonotonicTime now);
    // A scan that found no line to look on: nothing can answer it, so it
    // expires at the next look.
    void reportAtOnce(MonotonicTime now);
    void cancel() { m_port.store(kNone, std::memory_order_release); }
    // Bytes arrived from `port`.
    void heard(int32_t port);
    // True once for a scan that no byte answered by `now`: it is ended.
    bool expired(MonotonicTime now);
    bool waiting() const { return m_port.load(std::memory_order_acquire) != kNone; }

private:
    static constexpr int32_t kNone = -1;
    static constexpr int32_t kNoLine = -2;
    void arm(int32_t port, MonotonicTime deadline);
    std::atomic<int64_t> m_deadlineNs { 0 };
    std::atomic<int32_t> m_port { kNone };
};

} // namespace console
