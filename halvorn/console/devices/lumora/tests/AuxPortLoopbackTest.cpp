// The imaging sonar's aux serial ports end to end: the simulated sonar on
// loopback, the sonar library and the back end with the imaging-sonar
// device kind. A sensor on a pseudo-terminal behind a local port talks with
// the sonar both ways; a sensor whose data travel inside the sonar protocol
// is decoded and published at its aux device's node.
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include "NmeaTestLines.h"

#include "devices/lumora/LumoraDevice.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/devices/generic/V4DataMessage.h"
#include "console/tests/BusClient.h"
#include "console/tests/FreshController.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <cstring>

#include <memory>
#include <mutex>
#include <vector>

namespace lumoratest {
namespace {

using namespace std::chrono_literals;
using console::DeviceController;
using console::LumoraAuxConfig;
using testsupport::eventually;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kSonarId = 0x0321;
constexpr uint16_t kSonarNode = 100;
constexpr int32_t kLocalPort = 207;
constexpr uint8_t kSensorToSonar = 0x2A;

// The COM port table is read once per process, at its first use by any
// test of this program: it must name the local port from the start. A test
// points the port at its own line while it runs.
class ComPortTable : public ::testing::Environment {
public:
    void SetUp() override { m_port = std::make_unique<testsupport::ScopedComPort>(kLocalPort, "/dev/null"); }
    void TearDown() override { m_port.reset(); }

private:
    std::unique_ptr<testsupport::ScopedComPort> m_port;
};
::testing::Environment* const comPortTable = ::testing::AddGlobalTestEnvironment(new ComPortTable);

// Aux data as the sonar sends them: link version 2, plain bytes (layout bit 2), from node 2.
Bytes auxData(uint8_t portTag, uint8_t sequence, const Bytes& bytes)
{
    Bytes message(10, 0);
    sonarsim::writeHeader(message, {portTag, 2, kSonarId, 0, sonarsim::node::Host, sonarsim::node::Node2});
    message[8] = 4;
    message[9] = sequence;
    message.insert(message.end(), bytes.begin(), bytes.end());
    return message;
}

// The V4 data blocks published at one node, with the bytes they point to.
class DataInbox {
public:
    console::ClientCallback callback()
    {
        return [this](int32_t, int32_t type, int32_t length, const uint8_t* data) {
            if (type != console::MsgV4Data || !data || length != static_cast<int32_t>(sizeof(console::V4DataMessage)))
                return;
            console::V4DataMessage block;
            std::memcpy(&block, data, sizeof block);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_items.push_back(block.data ? Bytes(block.data, block.data + block.dataLength) : Bytes{});
        };
    }
    std::vector<Bytes> items() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Bytes> m_items;
};

class AuxPortLoopbackTest : public consoletest::FreshController {
protected:
    void TearDown() override
    {
        auxClient.reset();
        sonarClient.reset();
        DeviceController::instance().setState(console::runstate::Stop);
        consoletest::FreshController::TearDown();
        if (simulator)
            simulator->stop();
    }

    // The back end with the simulated sonar, once the device has made first contact.
    void start()
    {
        console::installLumoraDevices();
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar simulated;
        simulated.id = kSonarId;
        config.sonars.push_back(simulated);
        config.statusInterval = 100ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        DeviceController::instance().setState(console::runstate::Standard);
        // First contact ends with a stay-alive, sent once the sonar's address is set.
        ASSERT_TRUE(eventually([this] { return sonar() && sonar()->initialised(); }, 30s));
        ASSERT_TRUE(simulator->waitForMessage(sonarsim::ofTypeAndId(sonarsim::type::StayAlive, kSonarId), 30s));
        sonarClient = std::make_unique<consoletest::BusClient>(kSonarNode, [](int32_t, int32_t, int32_t, const uint8_t*) {});
        ASSERT_EQ(sonarClient->status(), 0u);
    }
    std::shared_ptr<console::LumoraDevice> sonar() const
    {
        return std::dynamic_pointer_cast<console::LumoraDevice>(DeviceController::instance().nodeTable().at(kSonarNode));
    }
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data)
    {
        return console::setProperty(sonarClient->get(), kSonarNode, id, size, data);
    }
    static LumoraAuxConfig auxConfig(bool networked, uint32_t baud)
    {
        LumoraAuxConfig config;
        config.port = 0;
        config.enabled = 1;
        config.networked = networked ? 1 : 0;
        config.setName(networked ? "" : "COM" + std::to_string(kLocalPort));
        config.baud = baud;
        config.processorType = 1;   // compass: its headings come out as compass records
        return config;
    }

    std::unique_ptr<consoletest::BusClient> sonarClient;
    // Outlives the client that fills it: records keep arriving until the
    // client is gone, after the test body has returned.
    DataInbox auxInbox;
    std::unique_ptr<consoletest::BusClient> auxClient;
    std::unique_ptr<sonarsim::SonarSimulator> simulator;
};

TEST_F(AuxPortLoopbackTest, ASensorOnALocalPortTalksWithTheSonarBothWays)
{
    testsupport::PseudoTerminal sensor;
    testsupport::ScopedComPort comPort(kLocalPort, sensor.slavePath());
    ASSERT_NO_FATAL_FAILURE(start());
    rdx::CommPortEntry listed;
    listed.name = "COM" + std::to_string(kLocalPort);
    listed.portNumber = kLocalPort;
    DeviceController::instance().handleLumoraStatus(0, {listed});

    const LumoraAuxConfig config = auxConfig(false, 38400);
    ASSERT_EQ(setProperty(15, sizeof config, &config), 0u);
    EXPECT_TRUE(sonar()->auxPorts().sonarPortOpen(0));

    // The sonar is told its aux port's rate.
    const auto serialConfig = simulator->waitForMessage(sonarsim::ofTypeAndId(sonarsim::type::SerialConfig, kSonarId), 10s);
    ASSERT_TRUE(serialConfig.has_value());
    const auto decoded = sonarsim::decodeSerialConfig(serialConfig->bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->port, 0);
    EXPECT_EQ(decoded->baudRate, 38400u);

    // What the sensor behind the sonar sent comes out of the local port, once
    // however often the sonar repeats it.
    const Bytes fromSonar = echowrighttest::bytesOf(echowrighttest::sentence("HEHDT,45.0,T"));
    Bytes arrived;
    ASSERT_TRUE(eventually([&] {
        simulator->sendDatagrams(kSonarId, {auxData('H', 1, fromSonar)});
        const Bytes more = sensor.readFromSlave(fromSonar.size() - arrived.size(), 500ms);
        arrived.insert(arrived.end(), more.begin(), more.end());
        return arrived.size() >= fromSonar.size();
    }));
    EXPECT_EQ(arrived, fromSonar);

    // What the local sensor writes goes to the sonar's aux port.
    const Bytes toSonar = {'P', 'I', 'N', 'G', '\r', '\n'};
    sensor.writeToSlave(toSonar);
    const auto carried = simulator->waitForMessage(sonarsim::ofTypeAndId(kSensorToSonar, kSonarId), 10s);
    ASSERT_TRUE(carried.has_value());
    ASSERT_GE(carried->bytes.size(), 10u + toSonar.size());
    EXPECT_EQ(Bytes(carried->bytes.begin() + 10, carried->bytes.end()), toSonar);
}

TEST_F(AuxPortLoopbackTest, ASensorInsideTheSonarProtocolIsPublishedAtItsAuxDevice)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const uint8_t online = 1;
    ASSERT_EQ(setProperty(0, 1, &online), 0u);
    const LumoraAuxConfig config = auxConfig(true, 4800);
    ASSERT_EQ(setProperty(15, sizeof config, &config), 0u);
    const auto aux = sonar()->auxPorts().device(0);
    ASSERT_TRUE(aux);
    const uint16_t auxNode = DeviceController::instance().nodeTable().indexOf(aux.get());
    ASSERT_NE(auxNode, console::kNoNode);
    DataInbox& inbox = auxInbox;
    auxClient = std::make_unique<consoletest::BusClient>(auxNode, inbox.callback());
    ASSERT_EQ(auxClient->status(), 0u);

    const Bytes heading = echowrighttest::bytesOf(echowrighttest::sentence("HEHDT,45.0,T"));
    uint8_t sequence = 0;
    ASSERT_TRUE(eventually([&] {
        simulator->sendDatagrams(kSonarId, {auxData('H', ++sequence, heading)});
        return !inbox.items().empty();
    }, 30s, 100ms));
    const Bytes record = inbox.items().front();
    ASSERT_EQ(record.size(), 112u);
    double headingDeg = 0;
    uint32_t flags = 0;
    std::memcpy(&headingDeg, record.data(), sizeof headingDeg);
    std::memcpy(&flags, record.data() + 84, sizeof flags);
    EXPECT_DOUBLE_EQ(headingDeg, 45.0);
    EXPECT_EQ(flags, 1u) << "heading present";
}

} // namespace
} // namespace lumoratest
