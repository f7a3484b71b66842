// magrelay_bench [seconds per measurement, default 5]
//
// 1. Relayed throughput: bytes a host hands to onReceiveDataFromDevice that
//    reach the kit's transmissionReceived, per second, in reads of 64 and
//    4096 bytes, beside the line rate of a sensor at 921600 baud (8N1: 92160
//    bytes per second). Goal: at least 10 times the line rate.
// 2. Idle CPU: the process's CPU time while a bridge waits in its logging
//    step, beside the same while one thread sleeps 1 s in a loop. Goal: at
//    most 1.5 times the sleeping thread.
//
// The kit here only counts: what is measured is the bridge.

#include "Magrelay/HalvornMagrelay.h"
#include "MagrelayKit/KitBackend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using namespace magrelay;
using Clock = std::chrono::steady_clock;

// Stands at the receiving end of the bridge and counts what arrives. It needs no hardware: a scan
// is answered at once with one made-up sensor, and logging and processing calls do nothing.
class CountingMapper : public kit::FieldMapper {
public:
    // Keeps only the latest handler, without owning it. A scan calls through this pointer, so the
    // handler must be registered first.
    void addCallbackHandler(kit::MapperCallback* callback, int) override { m_callback = callback; }
    void scanMfmDevice(const kit::PortInfo&) override {}
    void scanMfmDeviceOnCustomChannel(int, int, int) override
    {
        kit::DeviceId sensor;
        sensor.id = 0x0380ABCD;
        // Runs inside the scan call, on the caller's thread, so the result is delivered before the
        // scan returns.
        m_callback->onScanResult({sensor});
    }
    std::vector<kit::DeviceId> loadInputFile(const std::string&) override { return {}; }
    void startLogging(const kit::DeviceId&, const std::string&) override {}
    void stopLogging(const kit::DeviceId&) override {}
    int startProcessing(const kit::DeviceId&) override { return 0; }
    int writeResultToMt(const kit::DeviceId&) override { return 0; }
    void reset() override {}
    void transmissionReceived(int, const uint8_t* data, std::size_t size) override
    {
        // Copies the bytes into its own buffer, as a mapper that parses a
        // stream later must at least.
        for (std::size_t at = 0; at < size;) {
            // A block that crosses the buffer's end is split: with m_end at 65000 and 4096 bytes
            // to copy, 536 go to the end and 3560 to the start.
            const std::size_t piece = std::min(size - at, m_buffer.size() - m_end);
            std::memcpy(m_buffer.data() + m_end, data + at, piece);
            // The wrap keeps m_end below the buffer size, so the next piece is never empty and the
            // loop always advances.
            m_end = (m_end + piece) % m_buffer.size();
            at += piece;
        }
        // Relaxed order is enough because the count publishes no other data; throughput only takes
        // differences of it.
        m_bytes.fetch_add(size, std::memory_order_relaxed);
    }
    std::atomic<uint64_t> m_bytes{0};
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(64 * 1024);
    std::size_t m_end = 0;

private:
    kit::MapperCallback* m_callback = nullptr;
};

class CountingKit : public kit::KitBackend {
public:
    std::unique_ptr<kit::FieldMapper> createFieldMapper() override
    {
        auto mapper = std::make_unique<CountingMapper>();
        // The caller owns the mapper; this borrowed pointer follows the newest one and is usable
        // only while that mapper lives.
        last = mapper.get();
        return mapper;
    }
    std::unique_ptr<kit::DeviceControl> createDeviceControl() override { return nullptr; }
    CountingMapper* last = nullptr;
};

class WaitingHost : public IMfmXsens {
public:
    void onOrientationData(unsigned int, const void*, int) override {}
    void sendDataToDevice(const unsigned char*, unsigned int) override {}
    void onXsensState(XSENS_STATES state, XSENS_ERROR) override
    {
        // The state changes under the mutex, so a change cannot slip between a waiter's check and
        // its sleep.
        std::lock_guard<std::mutex> lock(mutex);
        last = state;
        changed.notify_all();
    }
    bool waitFor(XSENS_STATES state)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A state already reached returns at once. Only the latest state is kept, so one that is
        // quickly replaced can be missed; after 30 s the result is false.
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return last == state; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    XSENS_STATES last = XSENS_IDLE;
};

double processCpuSeconds()
{
    // Sums user and system time over all threads of the process, so anything else running during a
    // measurement is counted too.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double throughput(HalvornMagrelay& bridge, CountingMapper& mapper, std::size_t readSize, double seconds)
{
    std::vector<unsigned char> chunk(readSize, 0x5A);
    const uint64_t before = mapper.m_bytes.load();
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        // The clock is read once per 256 calls to keep its cost out of the result: every 16384
        // bytes with reads of 64.
        for (int i = 0; i < 256; ++i)
            bridge.onReceiveDataFromDevice(chunk.data(), static_cast<unsigned int>(chunk.size()));
    }
    // Measured afresh, since the last round of calls runs past the planned end.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return double(mapper.m_bytes.load() - before) / elapsed;
}

double idleCpu(double seconds, bool withBridge, CountingKit& kit)
{
    // Declared before the bridge so that it is destroyed after it and outlives the bridge's use of
    // the pointer.
    WaitingHost host;
    std::unique_ptr<HalvornMagrelay> bridge;
    std::atomic<bool> stop{false};
    std::thread sleeper;
    if (withBridge) {
        bridge = std::make_unique<HalvornMagrelay>(&host);
        bridge->startCalibration();
        // Startup and scanning must be over before the first CPU reading, or their cost would
        // count as idle time.
        if (!host.waitFor(XSENS_LOGGING)) {
            std::fprintf(stderr, "the bridge did not reach its logging step\n");
            std::exit(1);
        }
    } else {
        sleeper = std::thread([&] {
            while (!stop)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        });
    }
    const double before = processCpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double used = processCpuSeconds() - before;
    // Set after the CPU reading. The sleeper checks it only between sleeps, so the join can take
    // up to a second.
    stop = true;
    if (sleeper.joinable())
        sleeper.join();
    return used;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    CountingKit kit;
    kit::installKitBackend(&kit);

    constexpr double LineRate = 921600.0 / 10.0;
    {
        // This scope destroys the first bridge before the idle measurements, which would otherwise
        // include its CPU time.
        WaitingHost host;
        HalvornMagrelay bridge(&host);
        bridge.startCalibration();
        host.waitFor(XSENS_LOGGING);
        for (std::size_t readSize : {std::size_t(64), std::size_t(4096)}) {
            const double rate = throughput(bridge, *kit.last, readSize, seconds);
            std::printf("relayed, reads of %4zu B: %12.0f B/s  line 921600 baud: %.0f B/s  ratio %.0fx (goal >= 10x)\n",
                        readSize, rate, LineRate, rate / LineRate);
        }
    }

    const double reference = idleCpu(seconds, false, kit);
    const double waiting = idleCpu(seconds, true, kit);
    // A reference of zero prints a ratio of 0.00 instead of dividing by it.
    std::printf("idle CPU over %.1f s: waiting bridge %.6f s, thread sleeping 1 s in a loop %.6f s, ratio %.2f (goal <= 1.5)\n",
                seconds, waiting, reference, reference > 0 ? waiting / reference : 0.0);
    kit::installKitBackend(nullptr);
    return 0;
}
