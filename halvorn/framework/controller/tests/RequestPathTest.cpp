// The requests of the sensor hub's and the global device's models, followed
// from the model through the client node, the GUI client and the real back
// end to the serial line, where a pseudo-terminal plays the hub (or the
// system that takes the cursor output) and checks the bytes that arrive.
#include "gui/tests/ClientFixture.h"

#include "HubMessages.h"

#include "application/project/ProjectSettings.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/firmware/FirmwareRegistry.h"
#include "devices/global/model/DeviceGlobal.h"
#include "devices/global/node/DeviceGlobalNode.h"
#include "devices/sensorhub/model/DeviceTidewell.h"
#include "devices/sensorhub/node/DeviceTidewellNode.h"

#include "console/CustomDeviceRequest.h"
#include "console/DeviceController.h"
#include "console/StatusDevice.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/hub/HubFactory.h"

#include "support/PseudoTerminal.h"
#include "transport/SerialOpenPause.h"
#include "support/ScopedComPort.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

using namespace gui;
using namespace gui::sensorhub;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kLinePort = 7;
constexpr std::uint16_t kHubNode = 252;     // the sensor hub's node and its V4 address
constexpr std::uint32_t kHubConnectionKind = 2;
constexpr std::uint32_t kCursorConnectionKind = 8;
constexpr std::int32_t kCursorDeviceType = 24;
constexpr auto kArrival = 5s;

// A V4 packet to `node` as it travels on the hub's line: '@', the packet
// length in 4 hex digits, then 16-bit length, 0xFF, node, length - 5,
// message type, 0x80, node, payload.
Bytes packetOnTheLine(std::uint8_t messageType, std::uint8_t node, const Bytes& payload)
{
    const std::size_t length = 8 + payload.size();
    char head[6];
    std::snprintf(head, sizeof(head), "@%04zX", length);
    Bytes out(head, head + 5);
    const Bytes packet = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8), 0xFF, node,
                          static_cast<std::uint8_t>(length - 5), messageType, 0x80, node};
    out.insert(out.end(), packet.begin(), packet.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

class SerialPeerBench : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::installHubDevices(factories);
        auto& backEnd = console::DeviceController::instance();
        backEnd.setFactories(factories);
        rdx::CommPortEntry port;
        port.name = "COM" + std::to_string(kLinePort);
        port.portNumber = kLinePort;
        backEnd.handleLumoraStatus(0, {port});
    }

    // Adds the back-end device on the line the way the status device is asked to; its node.
    std::uint16_t addBackEndDevice(std::uint32_t kind, std::uint32_t familyBase, std::int32_t type, std::uint16_t id)
    {
        console::CustomDeviceRequest request;
        request.kind = kind;
        request.baudRate = 115200;
        request.portName = "COM" + std::to_string(kLinePort);
        request.deviceId = id;
        request.familyBase = familyBase;
        auto& backEnd = console::DeviceController::instance();
        EXPECT_EQ(backEnd.statusDevice()->setProperty(1, sizeof(request), &request), 0u);
        return backEnd.nodeTable().findNode(type, id);
    }

    Bytes arrived(std::size_t count) { return line.readFromSlave(count, kArrival); }

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort { kLinePort, line.slavePath() };
};

class HubRequestPath : public SerialPeerBench {
protected:
    void SetUp() override
    {
        SerialPeerBench::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(addBackEndDevice(kHubConnectionKind, 252, 29, 1), kHubNode);
        registry = std::make_unique<FirmwareRegistry>(folder.path().toStdString());
        device = std::make_shared<DeviceTidewell>(DeviceCatalogue().findType(TypeTidewell), nullptr, registry.get());
        node = std::make_shared<DeviceTidewellNode>(device, kHubNode);
        addNode(kHubNode, node);
    }
    void TearDown() override
    {
        removeNode(node);
        SerialPeerBench::TearDown();
    }

    std::string writeImage(const Bytes& bytes)
    {
        const std::string path = folder.filePath("hub.bin").toStdString();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    QTemporaryDir folder;
    std::unique_ptr<FirmwareRegistry> registry;
    std::shared_ptr<DeviceTidewell> device;
    std::shared_ptr<DeviceTidewellNode> node;
};

TEST_F(HubRequestPath, EachRequestOfTheModelReachesTheHubAsItsPacket)
{
    TidewellUserCfg changed = device->userConfig();
    changed.bytes[52] = 7;
    changed.bytes[69] = 1;
    const Bytes image = {0x01, 0x02, 0x03, 0xFF, 0x10};   // 5 bytes summing to 0x0115
    const std::string imagePath = writeImage(image);
    const TidewellUserCfg reported;
    const Bytes reply = hubtest::configReply(reported);
    const std::vector<char> replyMessage =
        hubtest::blockMessage(3, reply.data(), static_cast<std::uint16_t>(reply.size()));

    struct Case {
        const char* name;
        std::function<void()> act;
        std::uint8_t messageType;
        Bytes payload;
    };
    const std::vector<Case> cases = {
        {"set the user configuration", [&] { device->onSetTidewellUserConfig(changed); }, SetUserConfig,
         Bytes(changed.bytes.begin(), changed.bytes.end())},
        {"reboot", [&] { device->onRebootTidewell(); }, Reboot, {}},
        {"query the user configuration", [&] { emit device->queryUserCfg(); }, QueryUserConfig, {}},
        {"acknowledge a configuration reply",
         [&] {
             onConsole([&] {
                 client->onMessage(kHubNode, 10, static_cast<int>(replyMessage.size()), replyMessage.data());
             });
         },
         AcknowledgeUserConfig, {}},
        {"update the firmware", [&] { emit device->firmware().updateFirmware(imagePath, 3); }, UpdateFirmware,
         {3, 5, 0, 0, 0, 0x15, 0x01}},
        {"cancel the firmware update", [&] { emit device->firmware().cancelUpdate(); }, CancelFirmwareUpdate, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes expected = packetOnTheLine(c.messageType, kHubNode, c.payload);
        c.act();
        EXPECT_EQ(arrived(expected.size()), expected);
    }
}

TEST_F(HubRequestPath, AnImageThatCannotBeReadSendsTheHubNothing)
{
    emit device->firmware().updateFirmware(folder.filePath("missing.bin").toStdString(), 3);
    emit device->firmware().updateFirmware(writeImage({}), 3);
    // The next packet on the line is the reboot's: nothing went before it.
    device->onRebootTidewell();
    const Bytes reboot = packetOnTheLine(Reboot, kHubNode, {});
    EXPECT_EQ(arrived(reboot.size()), reboot);
}

class CursorOutputPath : public SerialPeerBench {
protected:
    void SetUp() override
    {
        SerialPeerBench::SetUp();
        global = std::make_shared<DeviceGlobal>(DeviceCatalogue().findType(TypeGlobal));
        const std::uint16_t backEndNode =
            addBackEndDevice(kCursorConnectionKind, 0xFFFF, kCursorDeviceType, static_cast<std::uint16_t>(global->getDeviceID()));
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceGlobalNode>(global, backEndNode);
        addNode(backEndNode, node);
    }
    void TearDown() override
    {
        removeNode(node);
        SerialPeerBench::TearDown();
    }

    std::shared_ptr<DeviceGlobal> global;
    std::shared_ptr<DeviceGlobalNode> node;
};

TEST_F(CursorOutputPath, TheClickedPointReachesTheLineAsItsRecord)
{
    const QVector3D press(0, 0, 0);
    const QVector3D release(3, 4, 0);
    global->onSetCursorCoordinateOutput(press, release, release);
    const auto record = global->lastRecord().encode();
    ASSERT_EQ(record.size(), 83u);
    EXPECT_EQ(arrived(record.size()), Bytes(record.begin(), record.end()));
}

// The form of the position follows the user's choice of coordinates in the
// project: latitude/longitude, or grid for every other choice.
TEST_F(CursorOutputPath, ThePositionGoesOutInTheFormTheUserChose)
{
    app::ProjectSettings project;
    struct Case {
        app::ECoordType choice;
        std::uint8_t form;
        std::size_t firstValue;   // where geo.x lands: the longitude, or the easting
    };
    const Case cases[] = {{app::coordUtm, 0, 43}, {app::coordOff, 0, 43}, {app::coordLatLong, 1, 27}};
    float east = 2;
    for (const Case& c : cases) {
        project.coordinates.onSetCoordType(c.choice);
        // Each click at another range and bearing, so that every one goes out.
        east += 1;
        const QVector3D release(east, 50, 0);
        global->onSetCursorCoordinateOutput({}, release, {east + 10, 50, 0});
        const Bytes line = arrived(83);
        ASSERT_EQ(line.size(), 83u);
        EXPECT_EQ(line[17], 1);
        EXPECT_EQ(line[18], c.form);
        double x = 0;
        std::memcpy(&x, line.data() + c.firstValue, sizeof x);
        EXPECT_DOUBLE_EQ(x, east + 10);
    }
}

} // namespace
