// The window's status line counts the pings a sonar lost on its way: the
// window over the real back end and the simulated sonar on loopback, which
// pings at a sonar's pace behind a network that drops a share of the
// datagrams (the retry requests of the host answered as a sonar answers
// them), or behind a clean one. Every ping carries its own sample value, so
// the frames the window receives from the back end tell which pings arrived
// and which of them arrived whole. A busy GUI thread takes only the newest of
// the pings waiting for it and counts the others as not drawn: those arrived
// too, but whole or not only their frames as the window received them tell,
// as the model never sees them. The count shown is the number of pings that
// never arrived whole (missing, or handed on with lines that never came, as
// the host hands on a ping whose retried lines are still missing when it gives
// up on them, more often on a busy machine), and no more than the simulator
// harmed. A clean run shows 0.
#include "WindowSession.h"

#include "framework/controller/tests/ShellWiring.h"

#include "framework/controller/DeviceController.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"
#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "gui/RunState.h"
#include "mainwindow/widget/QMLStatusWidget.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace endtoend {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

struct Network {
    const char* name;
    double dropPercent;
    bool losesPings;   // whether some pings cannot be whole, at this share and pace
};
void PrintTo(const Network& n, std::ostream* out) { *out << n.name; }

// Clean pings before and after the faulty stretch: the count starts at the
// first ping the host has, and the last ones tell that all have come.
constexpr int kLeadPings = 10;
constexpr int kFaultyPings = 100;
constexpr int kTrailPings = 10;
constexpr int kPings = kLeadPings + kFaultyPings + kTrailPings;
// Faster than the host's wait for a stalled ping (50 ms): a ping whose tail
// was dropped is overtaken by the next one, as at a sonar's full rate.
constexpr auto kPingInterval = 25ms;
constexpr uint16_t kLines = 64;

// The value of every sample of ping `index`: 10..129, one per ping.
uint8_t valueOf(int index) { return static_cast<uint8_t>(10 + index); }

// The ping a frame came from, by its samples (the middle one); -1 for none of ours.
int pingOf(const CTgtImg& image)
{
    if (image.m_pixels.empty())
        return -1;
    std::vector<std::uint8_t> sorted(image.m_pixels.begin(), image.m_pixels.end());
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const int value = sorted[sorted.size() / 2];
    return value >= 10 && value < 10 + kPings ? value - 10 : -1;
}

// Whether every sample of the frame is its ping's: none of its lines is
// missing (a line that never came keeps what the frame held there before).
bool arrivedWhole(const CTgtImg& image, int ping)
{
    const uint8_t value = valueOf(ping);
    return std::all_of(image.m_pixels.begin(), image.m_pixels.end(), [value](uint8_t sample) { return sample == value; });
}

// The pings whose frames reached the window, as its node hands them on, on
// the thread that delivers them: before the model takes the newest.
struct Received {
    std::mutex mutex;
    std::size_t frames = 0;
    std::set<int> pings;
    std::set<int> whole;
};

class LostPingsInTheWindow : public WindowSession, public ::testing::WithParamInterface<Network> {};

TEST_P(LostPingsInTheWindow, TheStatusLineCountsThePingsThatNeverArrived)
{
    const Network& network = GetParam();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    auto* status = window->findChild<mainwindow::QMLStatusWidget*>();
    ASSERT_NE(status, nullptr);

    startSimulatedSonar();
    std::shared_ptr<gui::DeviceLumora> sonar;
    ASSERT_TRUE(processUntil([&] {
        sonar = std::dynamic_pointer_cast<gui::DeviceLumora>(window->deviceController()->findDevice(kSonarType, kSonarId));
        return sonar && sonarToolBar(sonar);
    }));
    auto* online = sonarToolBar(sonar)->findChild<QToolButton*>(QStringLiteral("toolButton_Online"));
    ASSERT_TRUE(online && online->isVisible());
    QTest::mouseClick(online, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return sonar->getStatus().isTransmitting(); }));
    ASSERT_TRUE(simulator->waitForPingConfig(kSonarId, 30s));
    // The sonar's status brings the count before any ping does.
    const QString name = sonar->displayName(true);
    ASSERT_TRUE(processUntil([&] { return status->pingsLostText() == name + " pings lost: 0"; }))
        << status->statusText().toStdString();

    // The pings the model took, and those the window received: a ping a
    // newer one replaced before the model took it may have come with lines
    // missing, and only its frame as the window received it tells.
    std::set<int> arrived;
    std::size_t framesTaken = 0;
    QObject::connect(sonar.get(), QOverload<const CTgtImg&>::of(&gui::DeviceLumora::imageReceived), sonar.get(),
                     [&](const CTgtImg& image) {
                         ++framesTaken;
                         const int ping = pingOf(image);
                         if (ping >= 0)
                             arrived.insert(ping);
                     });
    const auto node = std::dynamic_pointer_cast<gui::DeviceLumoraNode>(window->deviceController()->getClientNode(sonar));
    ASSERT_NE(node, nullptr);
    const auto received = std::make_shared<Received>();
    const QMetaObject::Connection receiving = QObject::connect(
        node.get(), &gui::DeviceLumoraNode::setImage, node.get(),
        [received](const CTgtImg& image) {
            const int ping = pingOf(image);
            const bool intact = ping >= 0 && arrivedWhole(image, ping);
            std::lock_guard<std::mutex> lock(received->mutex);
            ++received->frames;
            if (ping < 0)
                return;
            received->pings.insert(ping);
            if (intact)
                received->whole.insert(ping);
        },
        Qt::DirectConnection);
    const auto windowReceived = [received](int ping) {
        std::lock_guard<std::mutex> lock(received->mutex);
        return received->pings.count(ping) > 0;
    };

    sonarsim::PingScript script = pingByLatestConfig({});
    script.deviceId = kSonarId;
    script.depth = sonarsim::SampleDepth::Bits8;
    script.runLength = false;
    script.rangeCompression = 0;
    script.endLine = static_cast<uint16_t>(script.firstLine + kLines);
    script.otherPingWordBits ^= simulator->loadToggles(kSonarId);
    sonarsim::FaultCounts faults;
    std::atomic<bool> sent {false};
    // The sonar pings at its own pace on its own thread; the GUI thread turns its loop meanwhile.
    std::thread pinger([&] {
        const auto start = std::chrono::steady_clock::now();
        uint8_t id = 0;
        for (int i = 0; i < kPings; ++i) {
            if (i == kLeadPings && network.dropPercent > 0) {
                sonarsim::DatagramFaults drop;
                drop.dropPercent = network.dropPercent;
                drop.seed = 11;
                simulator->setDatagramFaults(drop);
            }
            if (i == kLeadPings + kFaultyPings && network.dropPercent > 0) {
                simulator->setDatagramFaults({});
                faults = simulator->faultCounts();
            }
            sonarsim::PingScript ping = script;
            ping.pingId = id;
            ping.samples = sonarsim::samplepattern::constant(valueOf(i));
            simulator->sendPing(kSonarId, ping);
            id = sonarsim::nextPingId(id);
            std::this_thread::sleep_until(start + (i + 1) * kPingInterval);
        }
        sent = true;
    });
    // The node hands the last ping to the model before it tells this test.
    const bool lastArrived =
        processUntil([&] { return sent && arrived.count(kPings - 1) && windowReceived(kPings - 1); }, 120s);
    pinger.join();
    QObject::disconnect(receiving);
    ASSERT_TRUE(lastArrived) << arrived.size() << " of " << kPings << " pings arrived";
    std::size_t framesReceived = 0;
    std::set<int> reached;
    std::set<int> whole;
    {
        std::lock_guard<std::mutex> lock(received->mutex);
        framesReceived = received->frames;
        reached = received->pings;
        whole = received->whole;
    }

    // What the window's frames tell: the pings that never came whole, and
    // those a newer one replaced before the model took them, which are the
    // frames the window received and the model did not take. The lead pings
    // are clean, so the back end has the first ping.
    const int first = *arrived.begin();
    const auto replaced = static_cast<int>(sonar->pingsReplacedBeforeTaken());
    EXPECT_EQ(framesReceived, framesTaken + std::size_t(replaced));
    const auto missing = static_cast<uint>(kPings - int(whole.size()));
    const QString expected = name + " pings lost: " + QString::number(missing);
    // The pings not drawn follow the lost ones, when there are any: at least those replaced.
    const auto shownAsExpected = [&] {
        const QString shown = status->pingsLostText();
        if (shown == expected)
            return replaced == 0;
        const QString notDrawn = expected + QStringLiteral(", not drawn: ");
        bool number = false;
        const qulonglong count = shown.mid(notDrawn.size()).toULongLong(&number);
        return shown.startsWith(notDrawn) && number && count >= static_cast<qulonglong>(replaced);
    };
    EXPECT_TRUE(processUntil(shownAsExpected))
        << "shown \"" << status->pingsLostText().toStdString() << "\", expected \"" << expected.toStdString()
        << "\" with at least " << replaced << " not drawn";
    EXPECT_TRUE(status->statusText().startsWith(expected)) << status->statusText().toStdString();
    screenshot(QStringLiteral("lost-pings-%1").arg(network.name));
    std::cout << network.name << ": " << reached.size() << " of " << kPings << " pings reached the window, "
              << reached.size() - whole.size() << " of them with lines missing; the model took " << arrived.size()
              << " from ping " << first << ", " << replaced << " more were replaced before it took them; the status line shows \""
              << status->pingsLostText().toStdString() << "\"; the simulator dropped "
              << faults.dropped << " of " << faults.datagrams << " datagrams (" << faults.tailsDropped
              << " of them tails) and harmed " << faults.pingsHarmed << " pings" << std::endl;

    // Pings before the first the model took can only have been replaced, not lost.
    EXPECT_LE(first, replaced) << "the lead pings are clean";
    if (network.losesPings) {
        EXPECT_GT(missing, 0u);
        // A harmed ping may still be made whole by the host's retries; an unharmed one is never lost.
        EXPECT_LE(missing, faults.pingsHarmed);
        EXPECT_GT(faults.dropped, 0u);
    } else {
        EXPECT_EQ(missing, 0u);
    }
}

const Network kNetworks[] = {{"Clean", 0, false}, {"TenPercentDropped", 10, true}};

INSTANTIATE_TEST_SUITE_P(Networks, LostPingsInTheWindow, ::testing::ValuesIn(kNetworks),
                         [](const ::testing::TestParamInfo<Network>& info) { return std::string(info.param.name); });

} // namespace
} // namespace endtoend
