// The bathymetric model and node over the GUI client and the real back end,
// with bathysim on a pseudo-terminal as the sensor: the model opens the
// sensor's line, a reading before any user block asks the sensor to reboot,
// its start-up blocks reach the model, the configuration reaches the
// processing, readings of a cast come back processed, a user block edited
// on the model arrives at the sensor whole, and the profile of the cast is
// handed to the model as a copy; the enabled data outputs get a line of
// every reading, on a serial port or on the network, and a node change the sensor takes moves the model and its
// node to the new node.
#include "gui/tests/ClientFixture.h"

#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/node/DeviceBathyNode.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "framework/controller/DeviceControllerNode.h"

#include "framework/base/tests/SerialSensorBackEnd.h"

#include "BathySim.h"
#include "support/Eventually.h"
#include "support/NetnsPeer.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QCoreApplication>

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

using namespace gui;

namespace {

constexpr std::int32_t kLinePort = 11;
constexpr std::int32_t kOutputPort = 12;

class BathyPath : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        portName = devicestest::offerSerialSensorPort(kLinePort);
        bathy = std::make_shared<DeviceBathy>(DeviceCatalogue().findType(DeviceBathy::kTypeId));
        QObject::connect(bathy.get(), &DeviceBathy::processBathyDataRec,
                         [this](VQF::DuskfinBathyRec r) { readings.push_back(r); });
        QObject::connect(bathy.get(), &DeviceBathy::rebootBathy, [this] { ++reboots; });
        QObject::connect(bathy.get(), &DeviceBathy::displayDiagnosticsString,
                         [this](const QString& line) { diagnostics << line; });
        node = std::make_shared<DeviceBathyNode>(bathy, kUnboundNode);
    }
    void TearDown() override
    {
        sensor.reset();
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }

    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    bool sensorGot(std::uint8_t command) const { return sensor->waitForCommand(command, std::chrono::milliseconds(0)); }

    void connectSensor(bathysim::Generation generation)
    {
        sensor = std::make_unique<bathysim::BathySim>(line.masterFd(), 40, generation);
        addNode(kUnboundNode, node);
        bathy->onPortsUpdated({QString::fromStdString(portName)});
        bathy->onSetConnectionPort(DeviceBathy::Serial);
        ASSERT_TRUE(arrives([&] { return node->nodeID() == 40 && bathy->getStatus().isAlive(); }));
    }

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::string portName;
    std::unique_ptr<bathysim::BathySim> sensor;
    std::shared_ptr<DeviceBathy> bathy;
    std::shared_ptr<DeviceBathyNode> node;
    std::vector<VQF::DuskfinBathyRec> readings;
    QStringList diagnostics;
    int reboots = 0;
};

TEST_F(BathyPath, AReadingBeforeAnyUserBlockRebootsTheSensorWhoseBlocksThenLetReadingsThrough)
{
    connectSensor(bathysim::Generation::V7);
    EXPECT_EQ(bathy->settings().port, portName);

    sensor->sendDataReply({1013.25 + 1005.4, 12.0, 40.0, 30.0});
    ASSERT_TRUE(arrives([&] { return sensorGot(bathysim::BathySim::kRebootCommand); }));
    ASSERT_TRUE(arrives([&] { return bathy->v7UserBlockReceived() && bathy->fpgaCalibrationReceived(); }));
    EXPECT_EQ(reboots, 1);
    EXPECT_TRUE(readings.empty()) << "the reading that asked for the reboot is not passed on";
    EXPECT_FALSE(bathy->getStatus().isBusy());
    EXPECT_TRUE(bathy->versionValid());
    EXPECT_EQ(bathy->versionNodeId(), 40);
    EXPECT_TRUE(std::equal(bathy->v7UserBlock().bytes.begin(), bathy->v7UserBlock().bytes.end(), sensor->userBlock().begin()));
    EXPECT_EQ(+bathy->bathyConfig().dqSerialNumber, 100234u);
    EXPECT_EQ(bathy->settings().connectionType, DeviceBathy::Serial) << "RS232 main port";

    // Alive with a block, the configuration has gone out: the manual sound velocity is used.
    bathy->onSetUseAutoVOS(false);
    onConsole([] {});
    sensor->startCast(bathysim::descent(152.4, 40, 172.4), std::chrono::milliseconds(5));
    ASSERT_TRUE(arrives([&] { return sensor->waitForCast(std::chrono::milliseconds(0)); }));
    ASSERT_TRUE(arrives([&] { return readings.size() >= 41; }));
    const VQF::DuskfinBathyRec& deepest = readings.back();
    EXPECT_NEAR(+deepest.depthM, 152.4 * 1.025 / deepest.densityGcm3 * 9.80665 / +bathy->bathyConfig().localGravity, 0.6);
    EXPECT_EQ(+deepest.localSosMs, +bathy->bathyConfig().manualVos);
    EXPECT_NEAR(+deepest.altitudeM, 20.0, 1e-9);
    EXPECT_EQ(+deepest.nodeId, 40);
    EXPECT_EQ(+bathy->lastReading().depthM, deepest.depthM);

    // The profile of the cast comes back as a copy on request.
    emit bathy->queryBathyProfile();
    ASSERT_TRUE(arrives([&] { return bathy->bathyProfile() != nullptr; }));
    const int rows = bathy->bathyProfile()->rowsInUse();
    EXPECT_EQ(rows, static_cast<int>(deepest.profileProgressPsi) + 1);
    EXPECT_GT(rows, 200);
}

TEST_F(BathyPath, AnEditedV7BlockArrivesWholeAtTheSensor)
{
    connectSensor(bathysim::Generation::V7);
    sensor->sendDataReply({1020.0, 12.0, 40.0, 30.0});
    ASSERT_TRUE(arrives([&] { return bathy->v7UserBlockReceived(); }));
    BatV7UserCfg edited = bathy->v7UserBlock();
    edited.set<double>(BatV7UserCfg::kDqCoefficients, 27.125);
    bathy->onSetBatV7UserConfig(edited);
    ASSERT_TRUE(arrives([&] { return sensorGot(bathysim::BathySim::kUserBlockCommand); }));
    const bathysim::Bytes block = sensor->userBlock();
    ASSERT_EQ(block.size(), 219u);
    double u0 = 0.0;
    std::memcpy(&u0, block.data() + 96, sizeof u0);
    EXPECT_EQ(u0, 27.125);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), edited.bytes.begin()));
    // The sensor reports the block it took; the model keeps it.
    ASSERT_TRUE(arrives([&] { return bathy->v7UserBlock().f64(96) == 27.125; }));
}

TEST_F(BathyPath, TheOlderSensorsBlockAndReadingsToo)
{
    connectSensor(bathysim::Generation::V3);
    sensor->sendDataReply({1020.0, 12.0, 40.0, 30.0});
    ASSERT_TRUE(arrives([&] { return bathy->userBlockReceived(); }));
    EXPECT_FALSE(bathy->v7UserBlockReceived());
    EXPECT_FALSE(bathy->fpgaVersionReceived()) << "the older sensor has no FPGA messages";
    sensor->sendDataReply({1013.25 + 502.7, 11.0, 40.0, 8.0});
    ASSERT_TRUE(arrives([&] { return !readings.empty(); }));
    EXPECT_NEAR(+readings.back().depthM, 5.0, 0.2);
    EXPECT_EQ(+readings.back().altitudeM, 8.0);
}

TEST_F(BathyPath, AnEnabledDataOutputGetsALineOfEveryReadingOnItsPort)
{
    testsupport::PseudoTerminal outputLine;
    testsupport::ScopedComPort outputPort {kOutputPort, outputLine.slavePath()};
    rdx::CommPortEntry line;
    line.name = portName;
    line.portNumber = kLinePort;
    rdx::CommPortEntry output;
    output.name = "COM" + std::to_string(kOutputPort);
    output.portNumber = kOutputPort;
    console::DeviceController::instance().handleLumoraStatus(0, {line, output});

    connectSensor(bathysim::Generation::V7);
    bathy->onPortsUpdated({QString::fromStdString(portName), QString::fromStdString(output.name)});
    sensor->sendDataReply({1020.0, 12.0, 40.0, 30.0});
    ASSERT_TRUE(arrives([&] { return bathy->v7UserBlockReceived(); }));

    bathy::RemV4Routing routing = bathy->outputRouting();
    routing.entries[1].enabled = true;
    routing.entries[1].port = output.name;
    routing.entries[1].baudRate = 9600;
    routing.entries[1].outputMode = 3;     // CSV
    routing.entries[1].outputFormat = 5;   // UK90 ALT
    bathy->onSetRemV4Output(routing);
    onConsole([] {});

    // The port opens asynchronously: readings are sent until lines arrive on it.
    std::string received;
    const bool got = testsupport::eventually([&] {
        sensor->sendDataReply({1013.25 + 502.7, 11.0, 40.0, 8.0});
        QCoreApplication::processEvents();
        const std::vector<std::uint8_t> bytes = outputLine.readFromSlave(64, std::chrono::milliseconds(50));
        received.append(bytes.begin(), bytes.end());
        return received.find("\r\nUKA,") != std::string::npos;
    });
    ASSERT_TRUE(got) << received;
    const std::size_t at = received.find("\r\nUKA,") + 2;
    const std::size_t end = received.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const QStringList fields = QString::fromStdString(received.substr(at, end - at)).split(',');
    ASSERT_EQ(fields.size(), 3);
    EXPECT_NEAR(fields[1].toDouble(), 5.0, 0.2) << "depth";
    EXPECT_EQ(fields[2], "8.000") << "altitude";
    ASSERT_TRUE(arrives([&] { return !diagnostics.filter(" >> Output: UKA,").isEmpty(); }))
        << "the line is also shown in the diagnostics";

    // Turned off, the output is closed and gets nothing more.
    routing.entries[1].enabled = false;
    bathy->onSetRemV4Output(routing);
    onConsole([] {});
    const int shown = diagnostics.filter(" >> Output: ").size();
    sensor->sendDataReply({1013.25 + 502.7, 11.0, 40.0, 8.0});
    const std::size_t before = readings.size();
    ASSERT_TRUE(arrives([&] { return readings.size() > before; }));
    EXPECT_EQ(diagnostics.filter(" >> Output: ").size(), shown);
}

namespace {

std::string textOfHex(const std::string& hex)
{
    std::string text;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return text;
}

} // namespace

TEST_F(BathyPath, AnOutputRoutedToTheNetworkSendsEachLineAsADatagramToTheDisplay)
{
    // The display is a host of its own, in a namespace joined to ours by a veth pair.
    constexpr unsigned kDisplayPort = 52905;   // the output sends from this port to the same port
    testsupport::NetnsPeer display(kDisplayPort, {{"bto0", "198.18.7.1/24", "btp0", "198.18.7.2/24"}}, true);

    connectSensor(bathysim::Generation::V7);
    sensor->sendDataReply({1020.0, 12.0, 40.0, 30.0});
    ASSERT_TRUE(arrives([&] { return bathy->v7UserBlockReceived(); }));

    bathy::RemV4Routing routing = bathy->outputRouting();
    routing.entries[0].udpHost = inet_addr("198.18.7.2");
    routing.entries[0].secondUdpPort = kDisplayPort;
    routing.entries[2].enabled = true;
    routing.entries[2].port = DeviceBathy::kNetworkOutputPort.toStdString();
    routing.entries[2].outputMode = 3;     // CSV
    routing.entries[2].outputFormat = 5;   // UK90 ALT
    bathy->onSetRemV4Output(routing);
    onConsole([] {});

    std::string line;
    int sent = 0;
    const bool got = testsupport::eventually([&] {
        sensor->sendDataReply({1013.25 + 502.7, 11.0, 40.0, 8.0});
        ++sent;
        QCoreApplication::processEvents();
        const std::string arrival = display.nextReceived(std::chrono::milliseconds(100));
        if (arrival.empty())
            return false;
        // "recv SOURCE PORT LENGTH HEX"
        std::istringstream words(arrival);
        std::string recv, source, port, length, hex;
        words >> recv >> source >> port >> length >> hex;
        EXPECT_EQ(source, "198.18.7.1");
        EXPECT_EQ(port, std::to_string(kDisplayPort));
        line = textOfHex(hex);
        EXPECT_EQ(std::to_string(line.size()), length);
        return true;
    });
    ASSERT_TRUE(got);
    ASSERT_EQ(line.rfind("UKA,", 0), 0u) << line;
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    const QStringList fields = QString::fromStdString(line.substr(0, line.size() - 2)).split(',');
    ASSERT_EQ(fields.size(), 3);
    EXPECT_NEAR(fields[1].toDouble(), 5.0, 0.2) << "depth";
    EXPECT_EQ(fields[2], "8.000") << "altitude";

    // Routed to "<None>", the output closes: the processing still makes the
    // line (it is shown in the diagnostics once the back end has handled it),
    // but nothing more reaches the display.
    // Every reading sent so far has been handled before the output closes.
    ASSERT_TRUE(arrives([&] { return diagnostics.filter(" >> Output: UKA,").size() >= sent; }));
    routing.entries[2].port = "<None>";
    bathy->onSetRemV4Output(routing);
    onConsole([] {});
    while (!display.nextReceived(std::chrono::milliseconds(200)).empty()) {
    }
    const int shown = diagnostics.filter(" >> Output: UKA,").size();
    sensor->sendDataReply({1013.25 + 502.7, 11.0, 40.0, 8.0});
    ASSERT_TRUE(arrives([&] { return diagnostics.filter(" >> Output: UKA,").size() > shown; }));
    EXPECT_EQ(display.nextReceived(std::chrono::milliseconds(300)), "");
}

TEST_F(BathyPath, ANodeChangeTheSensorTakesMovesTheModelAndItsNode)
{
    // The device controller's node hears the back end's notice of the move; the
    // controller hands it to the device with the old ID (its routing is tested with the controller).
    auto controllerNode = std::make_shared<DeviceControllerNode>(nullptr);
    QObject::connect(controllerNode.get(), &DeviceControllerNode::setV4DeviceNodeChange, bathy.get(),
                     [this](ushort deviceID, rdx::UInt16 newNode) {
                         if (deviceID == bathy->getDeviceID())
                             bathy->onNodeChangeRequest(newNode);
                     });
    addNode(kUnboundNode, controllerNode);
    connectSensor(bathysim::Generation::V7);
    sensor->sendDataReply({1020.0, 12.0, 40.0, 30.0});
    ASSERT_TRUE(arrives([&] { return bathy->v7UserBlockReceived(); }));

    bathy->onSetNodeChange(42);
    ASSERT_TRUE(arrives([&] { return sensorGot(bathysim::BathySim::kNodeChangeCommand); }));
    EXPECT_EQ(sensor->node(), 42);
    ASSERT_TRUE(arrives([&] { return node->nodeID() == 42 && bathy->getDeviceID() == 42; }));
    EXPECT_EQ(bathy->versionNodeId(), 42);

    // Readings from the new node reach the model.
    const std::size_t before = readings.size();
    sensor->sendDataReply({1013.25 + 502.7, 11.0, 40.0, 8.0});
    ASSERT_TRUE(arrives([&] { return readings.size() > before; }));
    EXPECT_EQ(+readings.back().nodeId, 42);
    removeNode(controllerNode);
}

} // namespace
