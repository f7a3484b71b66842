// Two simulated sonars on loopback, each publishing on its own path: every
// ping of each reaches its own client whole and in the order it was sent,
// and a consumer of one sonar that stops taking images does not stop the
// other sonar's images.
#include "support/Eventually.h"

#include "devices/lumora/LumoraDevice.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/tests/BusClient.h"
#include "console/tests/FreshController.h"
#include "console/tests/ManualTime.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lumoratest {
namespace {

using namespace std::chrono_literals;
using console::DeviceController;
using testsupport::eventually;

constexpr std::array<uint16_t, 2> kIds { 0x0521, 0x0522 };
constexpr uint16_t kBeams = 512;   // all the beams of the model, at performance level 2
constexpr uint16_t kLines = 8;   // few datagrams a ping: a loaded machine seldom loses one

// A ping of a sonar: its mark at line 0, beam 0; elsewhere a pattern of
// the sonar, the mark, the line and the beam, so a line of another ping or
// sonar shows.
sonarsim::BuiltPing buildMarkedPing(int sonar, uint8_t mark)
{
    sonarsim::PingScript script;
    script.deviceId = kIds[sonar];
    script.pingId = mark;
    script.beamCount = kBeams;
    script.endLine = kLines;
    script.transducerBit = false;   // the high-frequency transducer, which the host expects
    script.samples = [sonar, mark](uint16_t line, uint16_t beam) -> uint16_t {
        if (line == 0 && beam == 0)
            return mark;
        return static_cast<uint16_t>((3 * line + 5 * beam + 17 * sonar + mark) & 0x7F);
    };
    return sonarsim::buildPing(script);
}

// What each ping's image must hold, by sonar and mark.
const sonarsim::BuiltPing& markedPing(int sonar, uint8_t mark)
{
    static std::mutex mutex;
    static std::map<std::pair<int, uint8_t>, sonarsim::BuiltPing> built;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = built.find({ sonar, mark });
    if (found == built.end())
        found = built.emplace(std::make_pair(sonar, mark), buildMarkedPing(sonar, mark)).first;
    return found->second;
}

// What a client saw: the marks of the whole images in arrival order, and
// how many images were not the ping they claim to be.
struct Seen {
    std::mutex mutex;
    std::vector<uint8_t> marks;
    int broken = 0;

    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return marks.size();
    }
    std::vector<uint8_t> copy()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return marks;
    }
};

void take(int sonar, Seen& seen, int32_t type, int32_t length, const uint8_t* data)
{
    if (type != console::MsgSonarImage)
        return;
    const auto* image = console::sonarImageOf(length, data);
    bool whole = image && image->header.deviceId == kIds[sonar] && image->mainImage.lastBeam == kBeams &&
                 image->mainImage.lastRangeLine == kLines && image->mainImage.pixels.size() == kBeams * kLines;
    const uint8_t mark = whole ? image->mainImage.pixels[0] : 0;
    const sonarsim::BuiltPing* expected = whole ? &markedPing(sonar, mark) : nullptr;
    for (uint16_t line = 0; whole && line < kLines; ++line)
        for (uint16_t beam = 0; whole && beam < kBeams; ++beam)
            whole = image->mainImage.pixels[line * kBeams + beam] == static_cast<uint8_t>(expected->expected[line][beam]);
    std::lock_guard<std::mutex> lock(seen.mutex);
    if (whole)
        seen.marks.push_back(mark);
    else
        ++seen.broken;
}

// A gate a consumer's callback can be held at until the test opens it.
class Gate {
public:
    void holdHere()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_held;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool waitHeld(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return m_held > 0; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_held = 0;
    bool m_open = false;
};

class OwnPathLoopbackTest : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        consoletest::FreshController::SetUp();
        sonarsim::SimulatorConfig config;
        for (int s = 0; s < 2; ++s) {
            sonarsim::SimulatedSonar sonar;
            sonar.id = kIds[s];
            sonar.modelCode = 33;
            sonar.address = s == 0 ? "127.0.0.1" : "127.0.0.2";
            config.sonars.push_back(sonar);
        }
        config.statusInterval = secondHeardFirst ? 0ms : 100ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        console::installLumoraDevices();
        statusClient = std::make_unique<consoletest::BusClient>(console::kStatusNode,
                                                                [](int32_t, int32_t, int32_t, const uint8_t*) {});
        DeviceController::instance().setState(console::runstate::Standard);
        if (secondHeardFirst) {
            // Only the second sonar reports until the back end has placed it.
            ASSERT_TRUE(eventually([&] {
                simulator->sendStatus(kIds[1]);
                return sonar(1) != nullptr;
            }));
            simulator->setStatusInterval(100ms);
        }
    }

    void TearDown() override
    {
        gate.open();
        clients = {};
        statusClient.reset();
        DeviceController::instance().setState(console::runstate::Stop);
        consoletest::FreshController::TearDown();
        if (simulator)
            simulator->stop();
    }

    // The back end places the sonars in the order it first hears of them,
    // which their statuses need not keep on a loaded machine: a sonar's node
    // is found by its id. kNoNode until its device is there.
    uint16_t nodeOf(int s) const
    {
        return DeviceController::instance().nodeTable().findNode(console::LumoraDevice::kDeviceType, kIds[s]);
    }
    std::shared_ptr<console::LumoraDevice> sonar(int s) const
    {
        return std::dynamic_pointer_cast<console::LumoraDevice>(DeviceController::instance().nodeTable().at(nodeOf(s)));
    }

    // Both sonars' devices are there, on their own paths, know where their
    // sonar is, and their clients are registered and have them online.
    void bringOnline(const std::array<console::ClientCallback, 2>& callbacks)
    {
        ASSERT_TRUE(eventually([&] { return sonar(0) && sonar(1); }));
        ASSERT_TRUE(eventually([&] { return sonar(0)->initialised() && sonar(1)->initialised(); }));
        for (int s = 0; s < 2; ++s) {
            ASSERT_TRUE(sonar(s)->hasOwnPath());
            const uint16_t node = nodeOf(s);
            clients[s] = std::make_unique<consoletest::BusClient>(node, callbacks[s]);
            ASSERT_EQ(clients[s]->status(), 0u);
            const uint8_t level = 2;   // all the sonar's beams
            ASSERT_EQ(console::setProperty(clients[s]->get(), node, 34, 1, &level), 0u);
            const uint8_t online = 1;
            ASSERT_EQ(console::setProperty(clients[s]->get(), node, 0, 1, &online), 0u);
        }
    }

    // Kept by the simulator, which answers the back end's requests for lines
    // a slow run lost.
    void sendPing(int s, uint8_t mark) { simulator->sendBuiltPing(kIds[s], markedPing(s, mark)); }
    // The first sonar's ping 1 goes out, again should a loaded machine lose
    // it, until that sonar's consumer holds in its callback at the gate.
    bool firstSonarsConsumerHolds()
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            sendPing(0, 1);
            if (gate.waitHeld(3s))
                return true;
        }
        return false;
    }

    // The second sonar is the first the back end hears of, and is placed first.
    bool secondHeardFirst = false;
    // The back end's clock stands still: no configuration goes out, and no
    // sonar times out, on a timer of a slow run.
    consoletest::ManualTime time;
    std::unique_ptr<sonarsim::SonarSimulator> simulator;
    std::unique_ptr<consoletest::BusClient> statusClient;
    std::array<std::unique_ptr<consoletest::BusClient>, 2> clients;
    std::array<Seen, 2> seen;
    Gate gate;
};

TEST_F(OwnPathLoopbackTest, EachSonarsPingsArriveWholeAndInOrder)
{
    ASSERT_NO_FATAL_FAILURE(bringOnline({ [this](int32_t, int32_t type, int32_t length, const uint8_t* data) { take(0, seen[0], type, length, data); },
                  [this](int32_t, int32_t type, int32_t length, const uint8_t* data) { take(1, seen[1], type, length, data); } }));
    // Interleaved, in bursts of two per sonar: more than one ping of each
    // waits at a time, and a burst stays small enough for a slow
    // (sanitised) receive path to keep up with on loopback.
    std::vector<uint8_t> sent;
    for (uint8_t burst = 0; burst < 8; ++burst) {
        for (uint8_t i = 0; i < 2; ++i) {
            const auto mark = static_cast<uint8_t>(10 + 2 * burst + i);
            sendPing(0, mark);
            sendPing(1, static_cast<uint8_t>(mark + 100));
            sent.push_back(mark);
        }
        ASSERT_TRUE(eventually([&] { return seen[0].count() >= sent.size() && seen[1].count() >= sent.size(); }))
            << "burst " << int(burst) << ": " << seen[0].count() << " and " << seen[1].count() << " of " << sent.size()
            << ", not whole: " << seen[0].broken << " and " << seen[1].broken;
    }
    EXPECT_EQ(seen[0].copy(), sent);
    std::vector<uint8_t> second;
    for (uint8_t mark : sent)
        second.push_back(static_cast<uint8_t>(mark + 100));
    EXPECT_EQ(seen[1].copy(), second);
    EXPECT_EQ(seen[0].broken + seen[1].broken, 0);
}

TEST_F(OwnPathLoopbackTest, AConsumerHeldInItsCallbackStopsOnlyItsOwnSonar)
{
    ASSERT_NO_FATAL_FAILURE(bringOnline({ [this](int32_t, int32_t type, int32_t length, const uint8_t* data) {
                     take(0, seen[0], type, length, data);
                     if (type == console::MsgSonarImage)
                         gate.holdHere();
                 },
                  [this](int32_t, int32_t type, int32_t length, const uint8_t* data) { take(1, seen[1], type, length, data); } }));
    ASSERT_TRUE(firstSonarsConsumerHolds());
    ASSERT_EQ(seen[0].copy(), std::vector<uint8_t> { 1 });

    // The first sonar's consumer is held inside its callback: the second
    // sonar's pings still arrive, each whole and in order.
    std::vector<uint8_t> sent;
    for (uint8_t mark = 20; mark < 32; ++mark) {
        sendPing(0, mark);
        sendPing(1, mark);
        sent.push_back(mark);
        ASSERT_TRUE(eventually([&] { return seen[1].count() >= sent.size(); }))
            << seen[1].count() << " of " << sent.size() << " while the other sonar's consumer is held";
    }
    EXPECT_EQ(seen[1].copy(), sent);
    EXPECT_EQ(seen[0].count(), 1u);

    // Let go, the held sonar goes on with the pings it kept, oldest first.
    gate.open();
    ASSERT_TRUE(eventually([&] { return seen[0].count() >= 2; }));
    sendPing(0, 40);
    ASSERT_TRUE(eventually([&] { const auto m = seen[0].copy(); return !m.empty() && m.back() == 40; }));
    const std::vector<uint8_t> marks = seen[0].copy();
    EXPECT_TRUE(std::is_sorted(marks.begin(), marks.end()));
    EXPECT_EQ(seen[0].broken + seen[1].broken, 0);
}

// A client held in its callback when the back end stops: the worker ends
// only after that publication, and the device that made it, are done, so a
// program that exits after stopping the back end is not published to on
// its way out.
TEST_F(OwnPathLoopbackTest, StoppingTheBackEndWaitsForAPublicationUnderWay)
{
    std::atomic<int> inCallback { 0 };
    ASSERT_NO_FATAL_FAILURE(bringOnline({ [&](int32_t, int32_t type, int32_t length, const uint8_t* data) {
                     take(0, seen[0], type, length, data);
                     if (type != console::MsgSonarImage)
                         return;
                     ++inCallback;
                     gate.holdHere();
                     --inCallback;
                 },
                  [this](int32_t, int32_t type, int32_t length, const uint8_t* data) { take(1, seen[1], type, length, data); } }));
    ASSERT_TRUE(firstSonarsConsumerHolds());
    const std::weak_ptr<console::LumoraDevice> device = sonar(0);

    std::mutex mutex;
    std::condition_variable changed;
    bool joined = false;
    int inCallbackAtEnd = -1;
    bool destroyedAtEnd = false;
    std::thread stopper([&] {
        DeviceController::instance().setState(console::runstate::Stop);
        DeviceController::instance().join();
        std::lock_guard<std::mutex> lock(mutex);
        inCallbackAtEnd = inCallback.load();
        destroyedAtEnd = device.expired();
        joined = true;
        changed.notify_all();
    });
    bool endedWhileHeld = false;
    {
        // The worker must not end while the callback is held: wait a while for it to.
        std::unique_lock<std::mutex> lock(mutex);
        endedWhileHeld = changed.wait_for(lock, 2s, [&] { return joined; });
    }
    gate.open();
    stopper.join();
    EXPECT_FALSE(endedWhileHeld) << "the back end's worker ended with a sonar's image still in a client's callback";
    EXPECT_EQ(inCallbackAtEnd, 0);
    EXPECT_TRUE(destroyedAtEnd) << "the sonar's device outlived the back end's worker";
}

// The back end places the sonars in the order it first hears of them, which
// the two sonars' statuses need not keep: each sonar's images still reach the
// client of its own device's node.
class OwnPathSecondHeardFirstTest : public OwnPathLoopbackTest {
protected:
    void SetUp() override
    {
        secondHeardFirst = true;
        OwnPathLoopbackTest::SetUp();
    }
};

TEST_F(OwnPathSecondHeardFirstTest, EachSonarsImagesReachItsOwnClient)
{
    ASSERT_NO_FATAL_FAILURE(bringOnline({ [this](int32_t, int32_t type, int32_t length, const uint8_t* data) { take(0, seen[0], type, length, data); },
                  [this](int32_t, int32_t type, int32_t length, const uint8_t* data) { take(1, seen[1], type, length, data); } }));
    ASSERT_LT(nodeOf(1), nodeOf(0));
    sendPing(0, 1);
    sendPing(1, 2);
    const auto images = [](Seen& of) {
        std::lock_guard<std::mutex> lock(of.mutex);
        return of.marks.size() + static_cast<std::size_t>(of.broken);
    };
    ASSERT_TRUE(eventually([&] { return images(seen[0]) >= 1 && images(seen[1]) >= 1; }))
        << images(seen[0]) << " and " << images(seen[1]) << " images";
    EXPECT_EQ(seen[0].copy(), std::vector<uint8_t> { 1 });
    EXPECT_EQ(seen[1].copy(), std::vector<uint8_t> { 2 });
    EXPECT_EQ(seen[0].broken + seen[1].broken, 0);
}

} // namespace
} // namespace lumoratest
