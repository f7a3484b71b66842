// The scanning sonar end to end: the model and its client node over the GUI
// client and the real back end, with the simulated head on a pseudo-terminal.
// The head's alive status releases the model's pending parameters, which
// reach the head as its parameter block; the head's sweep fills the model's
// scan image line by line with the head's pattern.
#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/model/MechanicalSonarSurroundings.h"
#include "devices/mechanical/node/DeviceMechanicalSonarNode.h"
#include "console/devices/mechanical/records/HeadCommands.h"
#include "devices/mechanical/scan/ScanGeometry.h"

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

#include <gtest/gtest.h>

#include <chrono>

using namespace gui;

namespace {

constexpr std::int32_t kLinePort = 9;
constexpr std::uint16_t kHeadNode = 2;
constexpr std::uint8_t kParamsCommand = 10;
constexpr std::uint8_t kConfigCommand = 38;

class MechanicalSonarPath : public guitest::ClientFixture {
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
    }
    // The back end's device made the way the node's open request makes it, and a node bound to it.
    void openDirectly()
    {
        auto& backEnd = console::DeviceController::instance();
        model = std::make_shared<DeviceMechanicalSonar>(DeviceCatalogue().findType(8));
        console::CustomDeviceRequest request;
        request.kind = 2;
        request.baudRate = 115200;
        request.portName = "COM" + std::to_string(kLinePort);
        request.deviceId = kHeadNode;
        request.familyBase = 2;
        ASSERT_EQ(backEnd.statusDevice()->setProperty(1, sizeof(request), &request), 0u);
        backEndNode = backEnd.nodeTable().findNode(console::ScanningSonarDevice::kDeviceType, kHeadNode);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceMechanicalSonarNode>(model, backEndNode);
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

    // The line holds the head's pattern for the ping at `step`.
    bool lineHoldsPattern(std::uint32_t line, std::uint16_t step) const
    {
        const auto& scan = model->scan();
        const std::uint8_t* bytes = scan.line(line);
        if (!bytes)
            return false;
        for (std::uint16_t bin = 0; bin < scan.binCount(); ++bin)
            if (bytes[bin] != scanheadsim::patternSample(step, bin))
                return false;
        return true;
    }
    bool lineIsEmpty(std::uint32_t line) const
    {
        const std::uint8_t* bytes = model->scan().line(line);
        return bytes && std::all_of(bytes, bytes + model->scan().binCount(), [](std::uint8_t b) { return b == 0; });
    }

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    scanheadsim::ScanHeadSim head{line.masterFd(), kHeadNode};
    std::shared_ptr<DeviceMechanicalSonar> model;
    std::shared_ptr<DeviceMechanicalSonarNode> node;
    std::uint16_t backEndNode = 0;
};

TEST_F(MechanicalSonarPath, TheHeadsSweepFillsTheScanImageLineByLineWithItsPattern)
{
    ASSERT_NO_FATAL_FAILURE(openDirectly());
    // Chosen before the head is heard of: held until it is alive.
    model->onSetAperture(270.0, 90.0, false);
    model->onSetRangeDecimetres(300);
    addNode(backEndNode, node);
    ASSERT_TRUE(model->parametersPending());
    EXPECT_FALSE(head.parametersReceived()) << "nothing goes to a head that is not alive";

    head.sendAlive();
    ASSERT_TRUE(arrives([&] { return head.waitForCommand(kParamsCommand, std::chrono::milliseconds(0)); }));
    ASSERT_TRUE(arrives([&] { return head.waitForCommand(kConfigCommand, std::chrono::milliseconds(0)); }));
    EXPECT_FALSE(model->parametersPending());
    const scanheadsim::HeadParameters params = head.parameters();
    EXPECT_EQ(params.leftLimit, mechsonar::stepsFromBearing(270.0));
    EXPECT_EQ(params.rightLimit, mechsonar::stepsFromBearing(90.0));
    EXPECT_EQ(params.rangeDm, 300);
    EXPECT_EQ(params.stepSize, model->settings().head.stepSize);
    EXPECT_EQ(params.bins, model->settings().head.numBins);

    head.sendUserBlock();
    ASSERT_TRUE(arrives([&] { return model->digSonUserReceived(); }));

    const std::vector<std::uint16_t> steps =
        scanheadsim::ScanHeadSim::sectorSteps(params.leftLimit, params.rightLimit, params.stepSize);
    const std::uint32_t lines = (params.rightLimit - params.leftLimit) / params.stepSize;
    ASSERT_EQ(steps.size(), lines + 1);
    const std::size_t half = lines / 2;
    for (std::size_t i = 0; i < half; ++i)
        head.sendPing(steps[i]);
    ASSERT_TRUE(arrives([&] { return model->scan().lineCount() == lines && lineHoldsPattern(half - 1, steps[half - 1]); }));
    EXPECT_EQ(model->scan().binCount(), params.bins);
    for (std::size_t i = 0; i < half; ++i)
        EXPECT_TRUE(lineHoldsPattern(i, steps[i])) << "line " << i;
    for (std::size_t i = half; i < lines; ++i)
        EXPECT_TRUE(lineIsEmpty(i)) << "line " << i << " is not scanned yet";

    for (std::size_t i = half; i < steps.size(); ++i)
        head.sendPing(steps[i]);
    ASSERT_TRUE(arrives([&] { return lineHoldsPattern(lines - 1, steps[lines - 1]); }));
    for (std::size_t i = 0; i < lines; ++i)
        EXPECT_TRUE(lineHoldsPattern(i, steps[i])) << "line " << i;
    EXPECT_EQ(model->scan().droppedPings(), 0u);
}

TEST_F(MechanicalSonarPath, AnUnboundSonarOpensItsPortBindsToItsNodeAndScans)
{
    // As the add-device table leaves it: a node not yet bound, then the port list.
    auto unbound = std::make_shared<DeviceMechanicalSonar>(DeviceCatalogue().findType(8));
    unbound->onSetAperture(0.0, 45.0, false);
    auto unboundNode = std::make_shared<DeviceMechanicalSonarNode>(unbound, kUnboundNode);
    addNode(kUnboundNode, unboundNode);
    head.sendAlive();   // heard before the port is open: lost, as on a real line
    unbound->onPortsUpdated({QString("COM%1").arg(kLinePort)});
    ASSERT_TRUE(arrives([&] { return unboundNode->isBound(); }));
    head.sendAlive();
    ASSERT_TRUE(arrives([&] { return head.parametersReceived(); }));
    EXPECT_EQ(head.parameters().leftLimit, mechsonar::stepsFromBearing(0.0));
    head.sendUserBlock();
    ASSERT_TRUE(arrives([&] { return unbound->digSonUserReceived(); }));
    const scanheadsim::HeadParameters params = head.parameters();
    const std::vector<std::uint16_t> steps = head.sweep();
    const std::uint32_t lines = (params.rightLimit - params.leftLimit) / params.stepSize;
    ASSERT_TRUE(arrives([&] { return unbound->scan().lineCount() == lines && unbound->scan().line(lines - 1) &&
                                     unbound->scan().line(lines - 1)[1] == scanheadsim::patternSample(steps[lines - 1], 1); }));
    removeNode(unboundNode);
}

TEST_F(MechanicalSonarPath, TheHeadsIdentityBlocksAndCommandsCrossTheBackEndWhole)
{
    ASSERT_NO_FATAL_FAILURE(openDirectly());
    addNode(backEndNode, node);
    head.sendAlive();
    ASSERT_TRUE(arrives([&] { return head.parametersReceived(); }));

    head.sendVersion();
    head.sendFpgaVersion();
    head.sendFpgaCalibration();
    head.sendUserBlock();
    ASSERT_TRUE(arrives([&] {
        return model->versionReceived() && model->fpgaVersionReceived() && model->fpgaCalibrationReceived() &&
               model->digSonUserReceived();
    }));
    EXPECT_EQ(model->versionNode(), kHeadNode);
    for (std::size_t i = 0; i < model->fpgaVersion().size(); ++i)
        EXPECT_EQ(model->fpgaVersion()[i], scanheadsim::fpgaVersionByte(i)) << i;
    for (std::size_t i = 0; i < model->fpgaCalibration().size(); ++i)
        EXPECT_EQ(model->fpgaCalibration()[i], scanheadsim::fpgaCalibrationByte(i)) << i;
    // The simulated head is the newest digital head: its firmware is the updater's slot 0 of kind 55.
    EXPECT_EQ(model->firmware().deviceType, DeviceMechanicalSonar::kNewestHeadKind);
    EXPECT_EQ(model->firmware().components().count(DeviceMechanicalSonar::kFirmwareDigitalHead), 1u);
    EXPECT_EQ(model->firmware().components().count(DeviceMechanicalSonar::kFirmwareFpga), 1u);

    QStringList diagnostics;
    QObject diagnosticsReceiver;   // the receiver goes before the list its slot fills
    QObject::connect(model.get(), &DeviceMechanicalSonar::displayDiagnosticsString, &diagnosticsReceiver,
                     [&](QString text) { diagnostics << text; });
    head.sendAuxText("$HDG,12.5*00\r\n");
    ASSERT_TRUE(arrives([&] { return diagnostics.contains("<< Aux Msg Reply, string = $HDG,12.5*00"); }))
        << diagnostics.join('|').toStdString();

    // Commands the head is sent carry their blocks byte for byte.
    model->onSetHeadingSource("Compass");
    ASSERT_TRUE(arrives([&] { return head.waitForCommand(kConfigCommand, std::chrono::milliseconds(0)); }));
    model->onSetGainPercent(50);
    model->onSetAperture(0.0, 90.0, false);
    model->onZoomArea(QRectF(2, 3, 4, 4));
    model->onZoomOn(true);
    mechsonar::DigSonUserCfg user = model->digSonUserConfig();
    user.bytes[200] = 0x77;
    model->onSetDigSonUserConfig(user);
    const auto lastOf = [&](std::uint8_t code) {
        scanheadsim::Command found;
        for (const scanheadsim::Command& c : head.received())
            if (c.type == code)
                found = c;
        return found;
    };
    ASSERT_TRUE(arrives([&] { return lastOf(mechsonar::CmdUserConfig).payload.size() == 238 &&
                                     lastOf(mechsonar::CmdZoomOn).payload.size() == 37; }));
    EXPECT_EQ(lastOf(mechsonar::CmdUserConfig).payload[200], 0x77);
    EXPECT_EQ(lastOf(mechsonar::CmdUserConfig).node, kHeadNode);
    const scanheadsim::Command gain = lastOf(mechsonar::CmdGain);
    ASSERT_EQ(gain.payload.size(), 16u);
    EXPECT_EQ(gain.payload[4], 105) << "50 % of channel 1 is 105 of 210";
    const scanheadsim::Command config = lastOf(kConfigCommand);
    ASSERT_EQ(config.payload.size(), 112u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(config.payload.data())), "Compass");
    const mechsonar::ZoomBytes expected = mechsonar::encodeZoom(model->settings().zoom);
    const scanheadsim::Command zoom = lastOf(mechsonar::CmdZoomOn);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 4, zoom.payload.begin()))
        << "the zoom sector reached the head";
}

} // namespace

namespace {

TEST_F(MechanicalSonarPath, TheHandControllerOnTheHeadStepsTheFocusedSonar)
{
    ASSERT_NO_FATAL_FAILURE(openDirectly());
    addNode(backEndNode, node);
    head.sendAlive();
    ASSERT_TRUE(arrives([&] { return head.parametersReceived(); }));
    std::vector<std::pair<int, QVariant>> announced;
    QObject announcedReceiver;   // the receivers go before the lists their slots fill
    QObject::connect(model.get(), &DeviceBase::propertyChanged, &announcedReceiver,
                     [&](int key, QVariant value) { announced.emplace_back(key, value); });
    const auto keyed = [&](int key) {
        for (const auto& [k, v] : announced)
            if (k == key)
                return v;
        return QVariant();
    };

    // Not the focused view's sonar: the controller is ignored. The aux text after it
    // takes the same way, so once it is in, the controller's reply was too.
    QStringList diagnostics;
    QObject diagnosticsReceiver;
    QObject::connect(model.get(), &DeviceMechanicalSonar::displayDiagnosticsString, &diagnosticsReceiver,
                     [&](QString text) { diagnostics << text; });
    head.sendRemoteControl(0x81, {0, 0, 0, 0, 0});
    head.sendAuxText("after");
    ASSERT_TRUE(arrives([&] { return diagnostics.contains("<< Aux Msg Reply, string = after"); }));
    EXPECT_FALSE(keyed(DeviceMechanicalSonar::KeyNextResolution).isValid());

    MechanicalSonarSurroundings surroundings;
    const std::uint32_t id = model->getDeviceID();
    surroundings.focusedDeviceID = [id] { return std::optional<std::uint32_t>(id); };
    setMechanicalSonarSurroundings(surroundings);
    head.sendRemoteControl(0x81, {-3, 0, 0, 0, 0});
    const bool stepped = arrives([&] { return keyed(DeviceMechanicalSonar::KeyGainDown).isValid(); });
    setMechanicalSonarSurroundings({});
    ASSERT_TRUE(stepped) << "the reply crossed the back end as remote-control data";
    EXPECT_EQ(keyed(DeviceMechanicalSonar::KeyGainDown).toInt(), 3);
    EXPECT_TRUE(keyed(DeviceMechanicalSonar::KeyNextResolution).toBool());
    int resolutions = 0;
    for (const auto& entry : announced)
        resolutions += entry.first == DeviceMechanicalSonar::KeyNextResolution;
    EXPECT_EQ(resolutions, 1) << "the first reply, while another view had the focus, did nothing";
}

// Switched on before the head is heard of, the model holds its connection
// back; the head's answer to going online makes it, and from then on the
// sweeps ask nothing of the head and bring no identity reply.
TEST_F(MechanicalSonarPath, AHeadBroughtOnlineIsLeftOnlineWhileItSweeps)
{
    constexpr std::uint8_t kVersionReply = 1, kAliveStatus = 0x0A;
    ASSERT_NO_FATAL_FAILURE(openDirectly());
    addNode(backEndNode, node);
    model->getStatus().setTransmitting(true);
    ASSERT_TRUE(model->openPending());
    ASSERT_TRUE(arrives([&] { return model->digSonUserReceived() && head.parametersReceived(); }));

    int gainPercent = 30;
    QSignalSpy pings(model.get(), &DeviceMechanicalSonar::processSonarDataReplyMsg);
    // A sweep, each ping waited for at the model, then a command the head does
    // not answer: when it has arrived, whatever was sent before it has too.
    const auto sweepThenCount = [&] {
        const int before = pings.size();
        const std::vector<std::uint16_t> steps = head.sweep();
        EXPECT_TRUE(arrives([&] { return pings.size() == before + static_cast<int>(steps.size()); }));
        const auto gains = [&] {
            std::size_t n = 0;
            for (const scanheadsim::Command& c : head.received())
                n += c.type == mechsonar::CmdGain;
            return n;
        };
        const std::size_t gainsBefore = gains();
        model->onSetGainPercent(static_cast<uchar>(++gainPercent));
        EXPECT_TRUE(arrives([&] { return gains() > gainsBefore; }));
        std::vector<std::size_t> counts;
        for (std::uint8_t code : {mechsonar::CmdOnline, mechsonar::CmdReboot, mechsonar::CmdUserConfig}) {
            std::size_t n = 0;
            for (const scanheadsim::Command& c : head.received())
                n += c.type == code;
            counts.push_back(n);
        }
        counts.push_back(head.sentCount(kVersionReply));
        counts.push_back(head.sentCount(kAliveStatus));
        return counts;
    };
    const std::vector<std::size_t> settled = sweepThenCount();
    EXPECT_EQ(settled[0], 2u) << "online when switched on, and the connection held back";
    EXPECT_EQ(settled[3], settled[0]) << "each online command answered once";
    EXPECT_EQ(sweepThenCount(), settled) << "sweeps ask nothing of the head";
}

} // namespace
