// The relayed bridge across its boundary: the scripted mapper's bytes go
// through the demo host onto a serial line whose other end the test plays,
// and the test's answers come back through the host into the mapper.

#include "FakeKit.h"
#include "Magrelay/HalvornMagrelay.h"
#include "SerialRelayHost.h"
#include "support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using namespace magrelay;
using namespace std::chrono_literals;

const kit::DeviceId Sensor = fake::makeDeviceId(0x0380ABCDull);

// Collects the host's reports for the test. observe() and the test body can run on different
// threads, so the list is touched only under the mutex.
class States {
public:
    void observe(XSENS_STATES state, XSENS_ERROR error)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.emplace_back(state, error);
        m_changed.notify_all();
    }
    bool waitFor(XSENS_STATES state)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before sleeping, so a state reported before this call still
        // counts. It compares the newest report only: one that another report has already followed
        // does not match.
        return m_changed.wait_for(lock, 30s, [&] { return !m_seen.empty() && m_seen.back().first == state; });
    }
    std::vector<std::pair<int, int>> seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<int, int>> m_seen;
};

// The step of 7 shares no factor with 256, so any 256 bytes in a row hold every value once (3, 10,
// 17, ...), control characters included.
std::vector<uint8_t> everyByteValue(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

TEST(SerialRelay, TheMappersBytesReachThePeerAndItsAnswersReachTheMapperUnchanged)
{
    fake::FakeKit kit;
    // The last four bytes are line feed, carriage return, XON and XOFF, which a terminal line
    // outside raw mode could translate or swallow.
    const std::vector<uint8_t> probe = {0xFA, 0xFF, 0x30, 0x00, 0xD1, 0x0A, 0x0D, 0x11, 0x13};
    kit.script.scanProbe = probe;
    kit.script.scanFinds = {Sensor};
    kit.script.scanResult = fake::Delivery::OnAnswer;
    testsupport::PseudoTerminal line;
    magrelaydemo::SerialRelayHost host(nullptr);
    ASSERT_TRUE(host.openPort(line.slavePath(), 921600));
    States states;
    host.setStateObserver([&](XSENS_STATES state, XSENS_ERROR error) { states.observe(state, error); });
    HalvornMagrelay bridge(&host);
    host.start(&bridge);

    ASSERT_TRUE(bridge.startCalibration());
    EXPECT_EQ(line.readFromSlave(probe.size(), 30s), probe);
    // The sensor's answer finds it.
    const std::vector<uint8_t> answer = {0xFA, 0xFF, 0x31, 0x00, 0xD0, 0x00, 0xFF, 0x0D};
    line.writeToSlave(answer);
    ASSERT_TRUE(states.waitFor(XSENS_LOGGING));
    EXPECT_EQ(kit.received(), answer);

    const std::vector<uint8_t> request = everyByteValue(2048);
    ASSERT_TRUE(kit.emitTransmissionRequest(1, request));
    EXPECT_EQ(line.readFromSlave(request.size(), 30s), request);
    const std::vector<uint8_t> reply = everyByteValue(3000);
    line.writeToSlave(reply);
    // kit.received() accumulates from the start, so the wait is for 8 + 3000 = 3008 bytes, not for
    // the reply alone.
    ASSERT_TRUE(kit.waitForReceived(answer.size() + reply.size()));
    std::vector<uint8_t> expected = answer;
    expected.insert(expected.end(), reply.begin(), reply.end());
    EXPECT_EQ(kit.received(), expected);

    ASSERT_TRUE(bridge.writeResultsToSensor());
    ASSERT_TRUE(states.waitFor(XSENS_WRITE_DONE));
    // The bridge is declared after the host and so is destroyed first; relaying has to end before
    // that.
    host.stop();
    EXPECT_EQ(states.seen(),
              (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}, {9, 0}, {11, 0}, {12, 0}}));
}

} // namespace
