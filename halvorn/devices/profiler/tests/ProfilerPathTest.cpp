// The sub-bottom profiler end to end: the model and its client node over
// the GUI client and the real back end, with the simulated profiler head on
// a pseudo-terminal. What the model holds back while the head is silent
// reaches the head as one parameter block when it comes alive; the head's
// user block and data replies reach the model.
#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/node/DeviceSubBottomProfilerNode.h"

#include "console/devices/mechanical/records/HeadCommands.h"

#include "console/CustomDeviceRequest.h"
#include "console/DeviceController.h"
#include "console/NodeTable.h"
#include "console/StatusDevice.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/mechanical/ScanningSonarDevice.h"
#include "console/devices/mechanical/ScanningSonarFactory.h"

#include "ScanHeadSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "transport/SerialOpenPause.h"
#include "support/ScopedComPort.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <chrono>
#include <cmath>
#include <tuple>

#include <gtest/gtest.h>

using namespace gui;

namespace {

constexpr std::int32_t kLinePort = 11;
constexpr std::uint16_t kHeadNode = 15;

std::uint32_t frequencyWord(std::uint64_t hertz) { return static_cast<std::uint32_t>((hertz << 32) / 32000000u); }

class ProfilerPath : public guitest::ClientFixture, public ::testing::WithParamInterface<scanheadsim::HeadKind> {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The sonar's line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::installScanningSonarDevice(factories);
        auto& backEnd = console::DeviceController::instance();
        backEnd.setFactories(factories);
        rdx::CommPortEntry port;
        port.name = "COM" + std::to_string(kLinePort);
        port.portNumber = kLinePort;
        backEnd.handleLumoraStatus(0, {port});
        model = std::make_shared<DeviceSubBottomProfiler>(DeviceCatalogue().findType(25));
        model->setDeviceID(kHeadNode);
    }
    void TearDown() override
    {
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
    std::vector<scanheadsim::Command> commandsOf(std::uint8_t code) const
    {
        std::vector<scanheadsim::Command> found;
        for (const scanheadsim::Command& c : head.received())
            if (c.type == code)
                found.push_back(c);
        return found;
    }
    // As the add-device table leaves it: an unbound node, then the port list opens the head's port.
    void openThroughTheNode()
    {
        node = std::make_shared<DeviceSubBottomProfilerNode>(model, kUnboundNode);
        addNode(kUnboundNode, node);
        model->onPortsUpdated({QString("COM%1").arg(kLinePort)});
        ASSERT_TRUE(arrives([&] { return node->isBound(); }));
        ASSERT_NE(console::DeviceController::instance().nodeTable().findNode(
                      console::ScanningSonarDevice::kProfilerDeviceType, kHeadNode),
                  console::kNoNode);
    }

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    scanheadsim::ScanHeadSim head{line.masterFd(), static_cast<std::uint8_t>(kHeadNode), GetParam()};
    std::shared_ptr<DeviceSubBottomProfiler> model;
    std::shared_ptr<DeviceSubBottomProfilerNode> node;
};

TEST_P(ProfilerPath, ChangesWhileTheHeadIsSilentReachItAsOneParameterBlockWhenItComesAlive)
{
    const bool analog = GetParam() == scanheadsim::HeadKind::ProfilerAnalog;
    // Five changes before the head is heard of.
    model->onSetRangeDecimetres(300);
    model->onSetRangeDecimetres(200);
    model->onSetGainPercent(40);
    model->onSetLockoutChanged(0.5);
    model->onSet8BitOn(true);
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    ASSERT_TRUE(model->parametersPending());
    // A command the head does not answer marks the line: anything sent before it has arrived.
    node->onOnline(false);
    ASSERT_TRUE(head.waitForCommand(mechsonar::CmdOffline, std::chrono::seconds(5)));
    EXPECT_TRUE(commandsOf(mechsonar::CmdParams).empty());
    EXPECT_TRUE(model->parametersPending());

    head.sendAliveFlags(0x80);
    // The alive status asks for the user block; the head's answer says what kind of head it is.
    ASSERT_TRUE(arrives([&] { return analog ? model->sonUserReceived() : model->digSonUserReceived(); }));
    ASSERT_TRUE(arrives([&] { return head.parametersReceived() && !model->parametersPending(); }));
    const auto queries = commandsOf(mechsonar::CmdQueryUserConfig);
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries.front().node, kHeadNode);
    EXPECT_TRUE(queries.front().payload.empty());

    // One block when the head came alive, with all five changes; one more once its user block told its kind.
    ASSERT_TRUE(arrives([&] { return commandsOf(mechsonar::CmdParams).size() == 2u; }));
    const std::vector<std::uint8_t> first = commandsOf(mechsonar::CmdParams).front().payload;
    ASSERT_EQ(first.size(), 67u);
    const auto word = [&](std::size_t at) { return first[at] | (first[at + 1] << 8); };
    EXPECT_EQ(word(21), 200);
    EXPECT_EQ(first[29], 84) << "gain 40 %";
    EXPECT_EQ(word(37), 104);
    EXPECT_EQ(word(39), 400);
    const double sos = DeviceSubBottomProfiler::environmentSpeedOfSound();
    EXPECT_EQ(word(43), static_cast<int>(std::floor(500.0 / sos * 2000.0 + 0.5))) << "0.5 m lockout, two-way";
    EXPECT_TRUE(word(0) & devset::ParamsBInfo::kEightBitSamples);
    const scanheadsim::HeadParameters p = head.parameters();
    EXPECT_EQ(p.rangeDm, 200);
    EXPECT_EQ(p.adInterval, 104);
    EXPECT_EQ(p.bins, 400);
    EXPECT_EQ(p.gain, 84);
    EXPECT_TRUE(p.headControls & devset::ParamsBInfo::kEightBitSamples);
    if (analog) {
        EXPECT_EQ(p.txLen, 75);
        EXPECT_EQ(p.slope[0], 70) << "LF transmit at 200 kHz";
        EXPECT_EQ(p.slope[1], 100);
        EXPECT_EQ(p.txFreq[0], frequencyWord(scanheadsim::kProfilerLfTxKHz * 1000ull));
        EXPECT_EQ(p.rxFreq[0], frequencyWord((scanheadsim::kProfilerLfRxKHz + 455) * 1000ull));
        EXPECT_EQ(p.rxFreq[1], frequencyWord((scanheadsim::kProfilerHfRxKHz + 455) * 1000ull));
    }

    // Without the screen lock: 6 bins a decimetre, at most 800.
    model->onSetScreenLockOn(false);
    ASSERT_TRUE(arrives([&] { return head.parameters().bins == 801; }));
    EXPECT_EQ(head.parameters().adInterval, 52);
}

TEST_P(ProfilerPath, TheHeadsDataRepliesBecomeTheModelsTrace)
{
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    head.sendAliveFlags(0x80);
    ASSERT_TRUE(arrives([&] { return model->sonUserReceived() || model->digSonUserReceived(); }));

    scanheadsim::ProfilerPing ping;
    ping.twoByteSamples = true;
    for (int i = 0; i < 1000; ++i)
        ping.samples.push_back(static_cast<std::uint8_t>(i % 2 ? 0xFF : (i / 2) % 200));
    ping.appended = {scanheadsim::appendedRecord(5, {11, 12}), scanheadsim::appendedRecord(5, {13})};
    head.sendProfilerPing(ping);
    ASSERT_TRUE(arrives([&] { return model->samplesPerChannel() == 500; }));
    for (std::size_t i = 0; i < 500; ++i)
        ASSERT_EQ(model->trace()[i], static_cast<std::uint8_t>(i % 200)) << i;
    EXPECT_EQ(model->appendedBlock(0)[0], 11u);
    EXPECT_EQ(model->appendedBlock(0)[1], 12u);
    EXPECT_EQ(model->appendedBlock(1)[0], 13u);

    QStringList diagnostics;
    QObject diagnosticsReceiver;   // the receiver goes before the list its slot fills
    QObject::connect(model.get(), &DeviceSubBottomProfiler::displayDiagnosticsString, &diagnosticsReceiver,
                     [&](QString text) { diagnostics << text; });
    head.sendAuxText("  depth   12.5 ");
    ASSERT_TRUE(arrives([&] { return diagnostics.contains("<< Aux Msg Reply, string = depth 12.5"); }))
        << diagnostics.join('|').toStdString();
}

// Switched on, the model brings the head online: once when it is switched on
// and once more, the connection it held back, when the head reports. The head answers each
// online command once, with its identity and a status saying it is online,
// and from then on the pings bring no request and no identity reply.
TEST_P(ProfilerPath, AHeadBroughtOnlineIsAskedOnceAndItsPingsBringNoFurtherRequests)
{
    constexpr std::uint8_t kVersionReply = 1, kUserBlockReply = 6, kAliveStatus = 0x0A, kFpgaVersionReply = 57;
    ASSERT_NO_FATAL_FAILURE(openThroughTheNode());
    // Not heard from lately: switched on, the model holds its connection back until the head reports.
    model->getStatus().onSetAlive(false);
    model->getStatus().setTransmitting(true);
    ASSERT_TRUE(model->openPending());
    ASSERT_TRUE(arrives([&] { return (model->sonUserReceived() || model->digSonUserReceived()) && head.parametersReceived(); }));

    struct Counts {
        std::size_t online, query, reboot, userConfig, version, fpga, userBlock, alive;
        bool operator==(const Counts& o) const
        {
            return std::tie(online, query, reboot, userConfig, version, fpga, userBlock, alive) ==
                   std::tie(o.online, o.query, o.reboot, o.userConfig, o.version, o.fpga, o.userBlock, o.alive);
        }
    };
    QSignalSpy traces(model.get(), &DeviceSubBottomProfiler::processSonarDataReplyMsg);
    int gainPercent = 30;
    // Pings, each waited for at the model, then a command the head does not
    // answer: when it has arrived, whatever the model sent before it has too.
    const auto pingThenCount = [&](int pings) {
        for (int i = 0; i < pings; ++i) {
            scanheadsim::ProfilerPing ping;
            ping.samples.assign(200, static_cast<std::uint8_t>(i));
            const int before = traces.size();
            head.sendProfilerPing(ping);
            EXPECT_TRUE(arrives([&] { return traces.size() > before; })) << i;
        }
        const std::size_t gains = commandsOf(mechsonar::CmdGain).size();
        model->onSetGainPercent(static_cast<uchar>(++gainPercent));
        EXPECT_TRUE(arrives([&] { return commandsOf(mechsonar::CmdGain).size() > gains; }));
        return Counts{commandsOf(mechsonar::CmdOnline).size(),     commandsOf(mechsonar::CmdQueryUserConfig).size(),
                      commandsOf(mechsonar::CmdReboot).size(),     commandsOf(mechsonar::CmdUserConfig).size(),
                      head.sentCount(kVersionReply),               head.sentCount(kFpgaVersionReply),
                      head.sentCount(kUserBlockReply),             head.sentCount(kAliveStatus)};
    };
    const Counts settled = pingThenCount(8);
    EXPECT_EQ(settled.online, 2u);
    EXPECT_EQ(settled.query + settled.reboot + settled.userConfig, 0u) << "the online answers carry the user block";
    EXPECT_EQ(settled.version, settled.online) << "each online command answered once";
    EXPECT_EQ(settled.fpga, settled.online);
    EXPECT_EQ(settled.userBlock, settled.online);
    EXPECT_EQ(settled.alive, settled.online);
    EXPECT_TRUE(pingThenCount(8) == settled) << "pings ask nothing of the head";
}

INSTANTIATE_TEST_SUITE_P(HeadKinds, ProfilerPath,
                         ::testing::Values(scanheadsim::HeadKind::ProfilerAnalog, scanheadsim::HeadKind::ProfilerDigital),
                         [](const auto& info) {
                             return info.param == scanheadsim::HeadKind::ProfilerAnalog ? std::string("Analog")
                                                                                        : std::string("Digital");
                         });

} // namespace
