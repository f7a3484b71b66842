#include "FakeFlashPeer.h"
#include "FirmwareFixtures.h"
#include "../../tests/FinishesWithin.h"

#include "firmware/FirmwareProgrammer.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace lmr::test {
namespace {

class ManualClock : public LmrClock {
public:
    int64_t nowNs() const override { return m_now; }
    void advanceMs(int64_t ms) { m_now += ms * 1000000; }

private:
    std::atomic<int64_t> m_now{1000000000};
};

// Short waits: the answers of the fake arrive before any wait starts, so
// only the silent cases wait, and those only for a few milliseconds.
ProgrammingTimings quick()
{
    ProgrammingTimings t;
    t.acknowledgmentMs = 5;
    t.readBackMs = 5;
    t.readyPollMs = 1;
    t.readyPolls = 3;
    t.markerSettleMs = 0;
    t.markerAnswerMs = 5;
    return t;
}

class FirmwareProgramming : public ::testing::Test {
protected:
    std::vector<int32_t> program(const std::string& path, const std::string& block, uint32_t destination = 2)
    {
        programmer.setTimings(quick());
        programmer.ProgramFPGA(path, block, destination);
        programmer.join();
        EXPECT_FALSE(programmer.programming());
        return peer.codes();
    }
    // Images for the network heads' main region, which carries a bitstream header.
    std::string image(size_t length) { return scratch.write("image.bit", bitstreamFile(imagePattern(length))); }

    FakeFlashPeer peer;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    FirmwareProgrammer programmer{peer, clock, FirmwareSettings{}};
    ScratchFolder scratch;
};

using Codes = std::vector<int32_t>;

TEST_F(FirmwareProgramming, WritesTheImageInBlocksAndPadsTheLastOne)
{
    const auto bytes = imagePattern(1025);
    const std::string path = scratch.write("image.bit", bitstreamFile(bytes));
    EXPECT_EQ(program(path, "MAIN"), (Codes{32, 20, 21, 21, 23}));

    const auto writes = peer.writes();
    ASSERT_EQ(writes.size(), 2u);
    const auto flipped = mirroredAll(bytes);
    for (uint32_t i = 0; i < 2; ++i) {
        ASSERT_EQ(writes[i].size(), 1040u);
        EXPECT_EQ(readU32(writes[i].data(), 8), 0xC00000u + 1024 * i);
        EXPECT_EQ(readU32(writes[i].data(), 12), i == 0 ? 1u : 3u) << "read back, last block";
    }
    EXPECT_TRUE(std::equal(flipped.begin(), flipped.begin() + 1024, writes[0].begin() + 16));
    EXPECT_EQ(writes[1][16], flipped[1024]);
    EXPECT_TRUE(std::all_of(writes[1].begin() + 17, writes[1].end(), [](uint8_t b) { return b == 0xFF; }));

    const auto progress = peer.progress();
    EXPECT_EQ(progress[0].values[3], 2u) << "chunks read";
    EXPECT_EQ(progress[3].values[1], 1u) << "block index";
    EXPECT_EQ(progress[4].values[1], 2u) << "blocks written";
}

TEST_F(FirmwareProgramming, EachFailureEndsWithItsCode)
{
    struct Case {
        const char* what;
        std::function<void(FakeFlashPeer&)> setUp;
        Codes codes;
    };
    const Case cases[] = {
        {"read-back differs twice",
         [](FakeFlashPeer& p) { p.answers[0] = p.answers[1] = WriteAnswer{true, 0, true, 3}; },
         {32, 20, 25, 25, 31}},
        {"read-back differs once",
         [](FakeFlashPeer& p) { p.answers[0] = WriteAnswer{true, 0, true, 3}; },
         {32, 20, 25, 21, 21, 23}},
        {"no acknowledgment",
         [](FakeFlashPeer& p) { p.answers[0] = p.answers[1] = WriteAnswer{false}; },
         {32, 20, 26, 26, 31}},
        {"no read-back", [](FakeFlashPeer& p) { p.answers[0] = WriteAnswer{true, 0, false}; }, {32, 20, 26, 21, 21, 23}},
        {"error bits without read-back",
         [](FakeFlashPeer& p) {
             p.ethernet = false;
             p.answers[0] = WriteAnswer{true, 0x0004};
         },
         {32, 20, 22, 21, 21, 23}},
        {"bit 15 is no error", [](FakeFlashPeer& p) { p.answers[0] = WriteAnswer{true, 0x8000}; }, {32, 20, 21, 21, 23}},
        {"device never ready", [](FakeFlashPeer& p) { p.state = 2; }, {32, 20, 34, 34, 34, 31}},
        {"abort before the second block", [](FakeFlashPeer& p) { p.onWrite[0] = [](FakeFlashPeer& f) { f.abort = true; }; },
         {32, 20, 21, 27}},
        {"restart during programming",
         [](FakeFlashPeer& p) { p.onWrite[0] = [](FakeFlashPeer& f) { f.restart = true; }; },
         {32, 20, 21, 31}},
    };
    for (const auto& c : cases) {
        FakeFlashPeer peer;
        c.setUp(peer);
        FirmwareProgrammer programmer(peer, clock, FirmwareSettings{});
        programmer.setTimings(quick());
        programmer.ProgramFPGA(image(1025), "MAIN", 2);
        programmer.join();
        EXPECT_EQ(peer.codes(), c.codes) << c.what;
        const auto progress = peer.progress();
        if (c.codes.back() == 31 && progress.back().values[3] == 1) {
            EXPECT_EQ(progress.back().values[1], 0u) << c.what << ": the failed block";
        }
    }
}

TEST_F(FirmwareProgramming, FailureValuesNameTheAttemptBlockAndDifference)
{
    peer.answers[2] = peer.answers[3] = WriteAnswer{true, 0, true, 3};
    EXPECT_EQ(program(image(3000), "MAIN"), (Codes{32, 20, 21, 21, 25, 25, 31}));
    const auto p = peer.progress();
    EXPECT_EQ((std::array<uint32_t, 5>{p[4].values[0], p[4].values[1], p[4].values[2], p[4].values[3], p[4].values[4]}),
              (std::array<uint32_t, 5>{0, 2, 0, 1, 3}));
    EXPECT_EQ(p[5].values[0], 1u);
    EXPECT_EQ(p[6].values[1], 2u);
    EXPECT_EQ(p[6].values[3], 1u);
}

TEST_F(FirmwareProgramming, RefusalsBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        std::string path;
        std::string block;
        Codes codes;
    };
    const std::string good = image(2048);
    const std::string empty = scratch.write("empty.bit", bitstreamFile({}));
    const Case cases[] = {
        {"no file", scratch.path("absent.bin"), "MAIN", {29}},
        {"no region", good, "30000", {30}},
        {"unaligned start", good, "30000,40000", {32, 20, 24}},
        {"empty image", empty, "MAIN", {32, 20, 31}},
        {"too large for its region", scratch.write("big.bit", bitstreamFile(imagePattern(0x2001))), "40000,2000", {30}},
        {"no sync in the first chunk", good, "BOOT", {33}},
    };
    for (const auto& c : cases) {
        FakeFlashPeer peer;
        FirmwareProgrammer programmer(peer, clock, FirmwareSettings{});
        programmer.setTimings(quick());
        programmer.ProgramFPGA(c.path, c.block, 2);
        programmer.join();
        EXPECT_EQ(peer.codes(), c.codes) << c.what;
        EXPECT_TRUE(peer.writes().empty()) << c.what;
    }
}

TEST_F(FirmwareProgramming, SerialLinkHeadsKeepTheBitOrderAndGetTheMarker)
{
    peer.model = 31;
    peer.ethernet = false;
    const auto bytes = imagePattern(1024);
    const FirmwareSettings settings;
    EXPECT_EQ(program(scratch.write("serial.bin", bytes), "MAIN", 0), (Codes{32, 20, 21, 23}));
    const auto writes = peer.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), writes[0].begin() + 16));
    EXPECT_EQ(readU32(writes[0].data(), 8), 0x200000u);
    EXPECT_EQ(peer.storedMarker(), settings.imageValidMarker);
    // Marker 0 before the image, the marker after it; each read back.
    const auto other = peer.otherMessages();
    ASSERT_EQ(other.size(), 4u);
    EXPECT_EQ(other[0].second.size(), 20u);
    EXPECT_EQ(readU32(other[0].second.data(), 16), 0u);
    EXPECT_EQ(other[1].second[0], 0x25);
    EXPECT_EQ(readU32(other[2].second.data(), 16), settings.imageValidMarker);
}

TEST_F(FirmwareProgramming, AnUnconfirmedMarkerEndsTheRun)
{
    peer.model = 39;
    peer.wrongMarker = true;
    EXPECT_EQ(program(image(100), "MAIN", 0), (Codes{32, 20, 35, 35}));
    EXPECT_TRUE(peer.writes().empty());
}

TEST_F(FirmwareProgramming, AsksForDiagnosticsAtMostOncePerSecond)
{
    // Every write moves the clock 400 ms: 10 writes span 4 s.
    for (size_t i = 0; i < 10; ++i)
        peer.onWrite[i] = [this](FakeFlashPeer&) { clock->advanceMs(400); };
    EXPECT_EQ(program(image(10 * 1024), "MAIN").back(), 23);
    EXPECT_EQ(peer.diagnosticRequests, 3);
}

TEST_F(FirmwareProgramming, DestructionEndsAWaitingRun)
{
    peer.state = 0;
    auto timings = quick();
    timings.readyPollMs = 60000;
    {
        FirmwareProgrammer waiting(peer, clock, FirmwareSettings{});
        waiting.setTimings(timings);
        waiting.ProgramFPGA(image(2048), "MAIN", 2);
        EXPECT_TRUE(waiting.programming());
        // A second call while the run is on does nothing.
        waiting.ProgramFPGA(image(2048), "MAIN", 2);
    }
    const auto codes = peer.codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 32), 1);
    EXPECT_EQ(codes.back(), 27);
}

// The run reports to the host, whose handler may call back into the
// programmer while another thread waits for the run (join) or ends it
// (destruction). The run is held at its first report until the waiting
// starts, and then reports again and calls back on each record: waiting for
// it must not hold what the call back needs.
TEST(FirmwareProgrammerWaiting, ARunWhoseHandlerCallsBackEndsWhileItIsAwaited)
{
    enum class Waiter { Join, Destruction };
    for (const Waiter waiter : {Waiter::Join, Waiter::Destruction}) {
        SCOPED_TRACE(waiter == Waiter::Join ? "join" : "destruction");
        ScratchFolder scratch;
        const std::string path = scratch.write("image.bit", bitstreamFile(imagePattern(2048)));
        FakeFlashPeer peer;
        peer.state = 0;   // never ready: the run polls and reports until it gives up or is stopped
        auto programmer = std::make_unique<FirmwareProgrammer>(peer, std::make_shared<ManualClock>(), FirmwareSettings{});
        ProgrammingTimings timings = quick();
        timings.readyPollMs = waiter == Waiter::Join ? 1 : 60000;
        timings.readyPolls = 20;
        programmer->setTimings(timings);

        std::promise<void> firstReport;
        std::promise<void> waiting;
        std::shared_future<void> waitingStarted = waiting.get_future().share();
        std::atomic<bool> first{true};
        std::atomic<int> callsBack{0};
        FirmwareProgrammer* const target = programmer.get();
        peer.onReport = [&](int32_t code) {
            if (code == progress::ImageLoaded)
                return;   // on the caller's thread, before the run starts
            if (first.exchange(false)) {
                firstReport.set_value();
                waitingStarted.wait();
            }
            target->flashBlock();
            ++callsBack;
        };
        programmer->ProgramFPGA(path, "MAIN", 2);
        firstReport.get_future().wait();
        finishesWithin(std::chrono::seconds(60), "waiting for a run whose handler calls back", [&] {
            waiting.set_value();
            if (waiter == Waiter::Join)
                programmer->join();
            else
                programmer.reset();
        });
        const auto codes = peer.codes();
        EXPECT_EQ(codes.back(), waiter == Waiter::Join ? progress::Failed : progress::Aborted);
        EXPECT_GE(callsBack.load(), 2);
    }
}

} // namespace
} // namespace lmr::test
