// The back end's worker marks the front ping buffer after every ping
// configuration it sends while the library's receive thread fills that
// buffer. Whatever the interleaving, no ping is lost and no zoom stream is
// expected again once it came; under ThreadSanitizer the two threads' use of
// the buffer must also be ordered.
#include "RecordBuilders.h"
#include "RecordingLibrary.h"

#include "devices/lumora/LmrRxBuffer.h"
#include "devices/lumora/LumoraStatus.h"

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace lumoratest {
namespace {

using console::LmrRxBuffer;
using console::LumoraStatus;
using console::PingBuffer;
using console::PingQueue;

TEST(RxBufferThreads, ConfigurationsSentWhilePingsArriveLoseNoPingAndNoZoomStream)
{
    constexpr std::size_t kPool = 3;
    constexpr int kPings = 200;
    std::vector<std::unique_ptr<PingBuffer>> pool;
    PingQueue fullQueue;
    PingQueue freeQueue;
    for (std::size_t i = 0; i < kPool; ++i) {
        pool.push_back(std::make_unique<PingBuffer>());
        freeQueue.push(pool.back().get());
    }
    LumoraStatus status;
    RecordingLibrary library;
    LmrRxBuffer rx { fullQueue, freeQueue, status, library };
    rx.setPause([](std::chrono::nanoseconds) { std::this_thread::yield(); });

    std::atomic<bool> stop { false };
    std::atomic<int> resets { 0 };
    std::thread worker([&] {
        while (!stop.load()) {
            rx.resetPings(true);
            ++resets;
            std::this_thread::yield();
        }
    });
    // The consumer hands every buffer back, as the back end's publisher does.
    std::atomic<int> consumed { 0 };
    std::atomic<int> withZoom { 0 };
    std::thread consumer([&] {
        while (!stop.load()) {
            PingBuffer* done = nullptr;
            if (!fullQueue.tryPop(done)) {
                std::this_thread::yield();
                continue;
            }
            if (done->child(0, false))
                ++withZoom;
            done->clearChildren();
            freeQueue.push(done);
            ++consumed;
        }
    });

    const Record zoomHead = secondaryHead(1, 0, 3, 0, 3);
    const Record zoomLine = pingLine(1, 0, 4, 1, 0);
    const Record zoomTail = pingTail(1);
    const Record mainHead = pingHead({});
    const Record mainLine = pingLine(1, 0, 4, 1, 0);
    const Record mainTail = pingTail(1);
    int fed = 0;
    for (; fed < kPings; ++fed) {
        // A ping starts once the consumer has handed a buffer back.
        if (!testsupport::eventually([&] { return consumed.load() + int(kPool) > fed; }))
            break;
        rx.onSecondaryPingHead(zoomHead.data(), -1);
        rx.onPingLine(zoomLine.data(), static_cast<int32_t>(zoomLine.size() - 16), false);
        rx.onPingTail(zoomTail.data(), -1, false);
        rx.onPingHead(mainHead.data(), -1);
        rx.onPingLine(mainLine.data(), static_cast<int32_t>(mainLine.size() - 16), true);
        rx.onPingTail(mainTail.data(), -1, true);
    }
    const bool allCame = fed == kPings && testsupport::eventually([&] { return consumed.load() == kPings; });
    stop = true;
    worker.join();
    consumer.join();
    ASSERT_TRUE(allCame) << consumed.load() << " of " << kPings << " pings came";
    EXPECT_EQ(withZoom.load(), kPings);
    EXPECT_GT(resets.load(), 0);
}

} // namespace
} // namespace lumoratest
