// Three families whose version replies share their short names, in one
// process: each node's reply crosses to its model's thread by a queued
// connection, which finds the argument's type by the name the signal is
// written with. Each model must get its own family's reply, field for field.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceTypeIds.h"
#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/node/DeviceBathyNode.h"
#include "framework/generic/SensorDataMessage.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/node/DeviceKestrelAHRSNode.h"
#include "devices/sensorhub/model/DeviceTidewell.h"
#include "devices/sensorhub/node/DeviceTidewellNode.h"
#include "mainwindow/startup/MetaTypes.h"

#include "console/ConsoleMessages.h"
#include "console/devices/generic/V4DataMessage.h"

#include <QMetaMethod>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace gui;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A raw reply of `size` bytes with its type at 5, its sender at 7 and a
// running pattern elsewhere, so that a reply read with another family's
// layout shows in the fields.
Bytes reply(std::uint8_t type, std::size_t size, std::uint8_t sender)
{
    Bytes r(size);
    for (std::size_t i = 0; i < size; ++i)
        r[i] = static_cast<std::uint8_t>(0x20 + 3 * i);
    r[5] = type;
    r[7] = sender;
    return r;
}

Bytes versionReply(std::uint8_t version, std::uint8_t node)
{
    Bytes r = reply(1, 19, node);
    r[8] = version;
    r[18] = node;
    return r;
}

// A back-end raw reply message (type 10) as the unit nodes take it.
void deliverV4(ClientNode& node, rdx::UInt16 from, const Bytes& data)
{
    console::V4DataMessage message;
    message.header.length = sizeof message;
    message.header.nodeId = from;
    message.dataKind = 3;
    message.dataLength = static_cast<std::uint16_t>(data.size());
    message.data = data.data();
    node.onMessage(from, console::MsgV4Reply, sizeof message, reinterpret_cast<const char*>(&message));
}

// The hub's node takes its replies as a sensor data block.
void deliverBlock(ClientNode& node, rdx::UInt16 from, const Bytes& data)
{
    SensorDataMessage message;
    message.header.length = sizeof message;
    message.kind = 3;
    message.record = data.data();
    message.recordLength = static_cast<std::uint16_t>(data.size());
    node.onMessage(from, 10, sizeof message, reinterpret_cast<const char*>(&message));
}

class VersionRepliesAcrossFamilies : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's own registrations, as the window makes them, and
        // every family's, before any reply.
        app::registerMetaTypes();
        kestrel = std::make_shared<DeviceKestrelAHRS>(DeviceCatalogue().findType(DeviceKestrelAHRS::kTypeId));
        kestrelNode = std::make_unique<DeviceKestrelAHRSNode>(kestrel, 45);
        kestrelNode->attach();
        bathy = std::make_shared<DeviceBathy>(DeviceCatalogue().findType(DeviceBathy::kTypeId));
        bathyNode = std::make_unique<DeviceBathyNode>(bathy, 42);
        bathyNode->attach();
        hub = std::make_shared<DeviceTidewell>(DeviceCatalogue().findType(TypeTidewell));
        hubNode = std::make_unique<DeviceTidewellNode>(hub, 37);
        hubNode->attach();
    }

    std::shared_ptr<DeviceKestrelAHRS> kestrel;
    std::unique_ptr<DeviceKestrelAHRSNode> kestrelNode;
    std::shared_ptr<DeviceBathy> bathy;
    std::unique_ptr<DeviceBathyNode> bathyNode;
    std::shared_ptr<DeviceTidewell> hub;
    std::unique_ptr<DeviceTidewellNode> hubNode;
};

} // namespace

TEST_F(VersionRepliesAcrossFamilies, EachSignalsArgumentNameMeansItsOwnFamilysType)
{
    struct Case {
        const char* what;
        QMetaMethod method;
        int type;
    };
    const Case cases[] = {
        {"unit version", QMetaMethod::fromSignal(&DeviceKestrelAHRSNode::processKestrelAHRSVersionMsg),
         qMetaTypeId<kestrel::VersionMsg>()},
        {"unit FPGA version", QMetaMethod::fromSignal(&DeviceKestrelAHRSNode::processKestrelAHRSFpgaVersionMsg),
         qMetaTypeId<kestrel::FpgaVersionMsg>()},
        {"bathymetric version", QMetaMethod::fromSignal(&DeviceBathyNode::processBatVersionMsg),
         qMetaTypeId<bathy::VersionMsg>()},
        {"bathymetric FPGA version", QMetaMethod::fromSignal(&DeviceBathyNode::processBatFpgaVersionMsg),
         qMetaTypeId<bathy::FpgaVersionMsg>()},
        {"hub version", QMetaMethod::fromSignal(&DeviceTidewellNode::processTidewellVersionMsg),
         qMetaTypeId<sensorhub::VersionMsg>()},
        {"hub FPGA version", QMetaMethod::fromSignal(&DeviceTidewellNode::processTidewellFpgaVersionMsg),
         qMetaTypeId<sensorhub::FpgaVersionMsg>()},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.method.isValid()) << c.what;
        EXPECT_EQ(c.method.parameterType(0), c.type) << c.what << ": " << c.method.methodSignature().constData();
    }
}

TEST_F(VersionRepliesAcrossFamilies, QueuedRepliesReachTheirOwnModelsWithTheirOwnFields)
{
    const Bytes kestrelVersion = versionReply(7, 45);
    const Bytes kestrelFpga = reply(57, 22, 45);
    const Bytes bathyVersion = versionReply(9, 42);
    Bytes bathyFpga = reply(57, 22, 42);
    bathyFpga[17] = 0x5A;
    const Bytes hubVersion = versionReply(4, sensorhub::kHubNodeAddress);
    Bytes hubFpga = reply(57, 22, sensorhub::kHubNodeAddress);
    hubFpga[8] = 0x61;
    hubFpga[17] = 0x33;
    // The replies come in on another thread than the models', as from the client.
    std::thread client([&] {
        deliverV4(*kestrelNode, 45, kestrelVersion);
        deliverV4(*kestrelNode, 45, kestrelFpga);
        deliverV4(*bathyNode, 42, bathyVersion);
        deliverV4(*bathyNode, 42, bathyFpga);
        deliverBlock(*hubNode, 37, hubVersion);
        deliverBlock(*hubNode, 37, hubFpga);
    });
    client.join();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return kestrel->versionReceived() && kestrel->fpgaVersionReceived() && bathy->versionValid() &&
                   bathy->fpgaVersionReceived() && hub->hasVersion() && hub->hasFpgaVersion();
        },
        30000))
        << "unit " << kestrel->versionReceived() << kestrel->fpgaVersionReceived() << ", bathymetric "
        << bathy->versionValid() << bathy->fpgaVersionReceived() << ", hub " << hub->hasVersion()
        << hub->hasFpgaVersion();

    EXPECT_EQ(kestrel->versionText(), "S7");
    EXPECT_EQ(kestrel->versionNode(), 45);
    EXPECT_EQ(bathy->versionReply().versionCode(), 9);
    EXPECT_EQ(bathy->versionReply().nodeId(), 42);
    EXPECT_EQ(std::memcmp(bathy->versionReply().bytes.data(), bathyVersion.data(), bathyVersion.size()), 0);
    EXPECT_EQ(std::memcmp(bathy->fpgaVersion().bytes.data(), bathyFpga.data(), bathyFpga.size()), 0);
    EXPECT_EQ(hub->version().programVersion(), 4);
    EXPECT_EQ(hub->version().nodeAddress(), sensorhub::kHubNodeAddress);
    EXPECT_EQ(hub->fpgaVersion().fpgaValue(), 0x61);
    EXPECT_EQ(hub->fpgaVersion().fpgaVersion(), 0x33);
}
