// The console client against the simulated sonar on loopback.
#include "support/Eventually.h"

#include "client/ConsoleClient.h"

#include "console/tests/FreshController.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace std::chrono_literals;

// Collects lines under a lock, as the client may write while the test polls. Its search matches
// text anywhere in a line, not only at the start.
class CollectingSink : public consoleclient::LineSink {
public:
    void writeLine(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
    }
    std::vector<std::string> containing(const std::string& part) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> found;
        for (const std::string& line : m_lines)
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        return found;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

using ConsoleClientTest = consoletest::FreshController;

// Follows one simulated sonar from discovery to print: the client takes up its node, the simulator
// receives a ping configuration, and only then are two pings sent and their lines awaited.
TEST_F(ConsoleClientTest, PrintsTheSonarsStatusAndImages)
{
    constexpr uint16_t kSonarId = 0x0321;
    sonarsim::SimulatorConfig config;
    sonarsim::SimulatedSonar sonar;
    sonar.id = kSonarId;
    sonar.modelCode = 30;
    config.sonars.push_back(sonar);
    config.statusInterval = 100ms;
    sonarsim::SonarSimulator simulator(config);
    simulator.start();

    CollectingSink sink;
    consoleclient::ClientOptions options;
    options.performanceLevel = 2;
    consoleclient::ConsoleClient client(sink, options);
    ASSERT_TRUE(client.start());
    // Node 100 is listened to only after the client has serviced it, so each poll calls
    // serviceNewNodes before it looks.
    ASSERT_TRUE(testsupport::eventually([&] {
        client.serviceNewNodes(10ms);
        return client.listenedNodes().count(100) == 1;
    }));
    // Pings go out only once the simulator has been given a ping configuration for this sonar; the
    // assertion ends the test if none comes within 30 seconds.
    ASSERT_TRUE(simulator.waitForPingConfig(kSonarId, 30s).has_value());
    sonarsim::PingScript script;
    script.beamCount = 512;
    script.endLine = 64;
    script.transducerBit = false;
    simulator.sendPings(kSonarId, script, 2);

    ASSERT_TRUE(testsupport::eventually([&] { return sink.containing("type=32").size() >= 2; }));
    // The sonar prints as 801, which is 0x0321, and 512 beams by 64 lines make 32768 pixels. Only
    // the start of the line is compared, so fields after the pixel count are free to vary.
    EXPECT_EQ(sink.containing("type=32").front().rfind(
                  "node=100 type=32 image ping=1 sonar=801 beams=0..512 lines=0..64 compression=1 pixels=32768", 0),
              0u);
    EXPECT_FALSE(sink.containing("sonar-status id=801 model=30").empty());
    EXPECT_FALSE(sink.containing("node=100 type=2 device id=801 kind=12 alive").empty());
    client.stop();
    simulator.stop();
}

} // namespace
