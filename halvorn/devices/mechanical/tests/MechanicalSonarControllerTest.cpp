// The scanning sonar in the GUI's device controller: added as the
// add-device table adds it, its view of the listed devices, and its replies
// replayed from a log set reaching its model.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/model/MechanicalSonarSurroundings.h"
#include "devices/mechanical/node/DeviceMechanicalSonarNode.h"
#include "devices/mechanical/records/Replies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace gui;

namespace {

class ScanningSonarController : public ::testing::Test {
protected:
    void SetUp() override { registerFrameworkFamilies(); }
    void TearDown() override { clearDeviceFamilies(); }

    std::shared_ptr<DeviceMechanicalSonar> add(int type)
    {
        const auto before = controller.deviceList().devices();
        controller.OnAddDevice(static_cast<EDeviceTypeID>(type));
        // The list keeps its own order: the new device is the one not listed before.
        for (const DeviceBasePtr& device : controller.deviceList().devices())
            if (std::find(before.begin(), before.end(), device) == before.end())
                return std::dynamic_pointer_cast<DeviceMechanicalSonar>(device);
        return nullptr;
    }

    // A head reply as the log-set recorder stores it: the reply record itself.
    static RawV4Reply recorded(std::uint16_t node, std::vector<std::uint8_t> bytes)
    {
        RawV4Reply reply;
        reply.nodeId = node;
        reply.bytes = std::move(bytes);
        return reply;
    }
    static std::vector<std::uint8_t> userBlock(std::uint8_t headNode)
    {
        std::vector<std::uint8_t> record(mechsonar::DigSonarBBUserMsg::kSize, 0);
        record[mechsonar::kReplyTypeOffset] = mechsonar::ReplyUserBlock;
        record[mechsonar::kReplyNodeOffset] = headNode;
        record[12] = 238;
        return record;
    }
    static std::vector<std::uint8_t> ping(std::uint16_t bearing, std::uint8_t value, std::uint16_t bins)
    {
        // As a log set stores a scan: its first 39 bytes, then the samples.
        std::vector<std::uint8_t> record(39, 0);
        record[mechsonar::kReplyTypeOffset] = mechsonar::ReplyScanData;
        mechsonar::putAt<std::uint16_t>(record.data(), 15, 300);
        mechsonar::putAt<std::uint16_t>(record.data(), 30, 3200);
        mechsonar::putAt<std::uint16_t>(record.data(), 32, 3520);
        record[34] = 32;
        mechsonar::putAt<std::uint16_t>(record.data(), 35, bearing);
        mechsonar::putAt<std::uint16_t>(record.data(), 37, bins);
        record.insert(record.end(), bins, value);
        return record;
    }

    DeviceController controller;
};

} // namespace

TEST_F(ScanningSonarController, EachScanningSonarTypeIsOfferedAndAddedWithAnUnboundNodeOfItsFamily)
{
    const DeviceCatalogue catalogue;
    for (const int type : {7, 8, 10, 26}) {
        const DeviceType record = catalogue.findType(type);
        EXPECT_EQ(record.id(), type);
        EXPECT_EQ(record.category(), "Mechanical Sonar") << type;
        const auto sonar = add(type);
        ASSERT_TRUE(sonar) << type;
        const ClientNodePtr node = controller.getClientNode(sonar);
        ASSERT_TRUE(node) << type;
        EXPECT_TRUE(dynamic_cast<DeviceMechanicalSonarNode*>(node.get())) << type;
        EXPECT_EQ(node->nodeID(), kUnboundNode);
    }
}

TEST_F(ScanningSonarController, TheSonarSeesTheListedDevicesWithTheirBoundNodes)
{
    const auto sonar = add(8);
    ASSERT_TRUE(sonar);
    controller.OnAddDevice(static_cast<EDeviceTypeID>(34));   // a GPS
    const DeviceBasePtr gps = controller.findDevice(34, static_cast<std::uint16_t>(1));
    ASSERT_TRUE(gps);
    controller.bindNode(gps, 60);
    const auto listed = mechanicalSonarSurroundings().listedDevices;
    ASSERT_TRUE(listed);
    const std::vector<ListedDevice> devices = listed();
    ASSERT_EQ(devices.size(), 2u);
    const auto entry = std::find_if(devices.begin(), devices.end(), [&](const ListedDevice& d) { return d.device == gps; });
    ASSERT_NE(entry, devices.end());
    EXPECT_EQ(entry->nodeId, 60);

    // A new client node makes every sonar attach to the source nodes again.
    std::vector<int> attached;
    QObject::connect(sonar.get(), &DeviceMechanicalSonar::attachToNode, [&](rdx::UInt16 n) { attached.push_back(n); });
    emit controller.clientNodeAdded(61, ClientNodePtr());
    EXPECT_EQ(attached, std::vector<int>{60});
}

TEST_F(ScanningSonarController, ReplayedRepliesReachTheListedSonarAndFillItsScanImage)
{
    const auto sonar = add(8);
    ASSERT_TRUE(sonar);
    sonar->setDeviceID(4);
    controller.setKeepDevicesForPlaybackSource([] { return true; });
    controller.OnReplayModeChanged(true);
    ASSERT_TRUE(sonar->isPassive());

    // The recorded node is the back end's, not the head's: the device ID finds the sonar.
    controller.OnSetRawV4Reply(4, recorded(4, userBlock(4)));
    ASSERT_TRUE(sonar->digSonUserReceived());
    for (std::uint16_t step = 3200; step < 3520; step += 32)
        controller.OnSetRawV4Reply(4, recorded(4, ping(step, static_cast<std::uint8_t>(step / 32), 6)));
    std::vector<std::uint8_t> cut = ping(3232, 1, 6);
    cut.pop_back();
    controller.OnSetRawV4Reply(4, recorded(4, cut));   // fewer samples than it announces: dropped

    const auto& scan = sonar->scan();
    ASSERT_EQ(scan.lineCount(), 10u);
    ASSERT_EQ(scan.binCount(), 6u);
    for (std::uint32_t line = 0; line < 10; ++line)
        EXPECT_EQ(scan.line(line)[0], 100 + line) << "line " << line;
    EXPECT_EQ(sonar->rangeDm(), 300) << "a replayed sonar follows the head's range";

    // Another sonar's node and device ID take nothing of it.
    const auto other = add(8);
    ASSERT_TRUE(other);
    other->setDeviceID(6);
    controller.OnSetRawV4Reply(5, recorded(5, ping(3200, 9, 6)));
    EXPECT_EQ(other->scan().lineCount(), 0u);
    EXPECT_EQ(scan.line(0)[0], 100);

    // Once the sonar's node is bound, its node finds it whatever the device ID.
    controller.bindNode(other, 77);
    controller.OnSetRawV4Reply(12, recorded(77, userBlock(6)));
    EXPECT_TRUE(other->digSonUserReceived());
    controller.OnReplayModeChanged(false);
}
