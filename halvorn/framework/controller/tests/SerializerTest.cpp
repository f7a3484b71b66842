// The device part of the project file: tree and binary blocks, read back.
#include "TestFamilies.h"

#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceListSerializer.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <sstream>

using namespace gui;
using namespace devicestest;
using boost::property_tree::ptree;

namespace {

// Each test gets a fresh controller and a serializer bound to it. Members are built in declaration
// order and destroyed in reverse, so the families outlast the controller, and the controller
// exists before the serializer takes it.
class Serializer : public ::testing::Test {
protected:
    RegisteredFamilies families;
    std::shared_ptr<DeviceController> controller = std::make_shared<DeviceController>();
    DeviceListSerializer serializer { controller };

    // Builds the expected bytes by hand, independently of the writer: type and id as 16-bit
    // values, the payload length as 32 bits, all low byte first, then the payload. block(33, 3,
    // "") gives 21 00 03 00 00 00 00 00.
    static std::string block(std::uint16_t type, std::uint16_t id, const std::string& payload)
    {
        std::string b;
        for (std::uint32_t v : {std::uint32_t(type), std::uint32_t(id)}) {
            b.push_back(char(v & 0xFF));
            b.push_back(char(v >> 8));
        }
        const auto n = std::uint32_t(payload.size());
        for (int shift : {0, 8, 16, 24})
            b.push_back(char((n >> shift) & 0xFF));
        return b + payload;
    }
};

} // namespace

TEST_F(Serializer, ASonarAndACompassGiveTwoDeviceNodesAndTwoEmptyBlocks)
{
    const DeviceBasePtr sonar = controller->addDevice(11, false);
    const DeviceBasePtr compass = controller->addDevice(33, false);
    compass->setDeviceID(3);
    ptree project;
    serializer.saveDeviceList(project);
    const ptree& devices = project.get_child("devices");
    // Stops the test here on a wrong count, since the iterator below is dereferenced twice without
    // an end check.
    ASSERT_EQ(devices.size(), 2u);
    auto it = devices.begin();
    EXPECT_EQ(it->first, "device");
    EXPECT_EQ(it->second.get<int>("type"), 11);
    EXPECT_EQ(it->second.get<int>("id"), 100);
    ++it;
    EXPECT_EQ(it->second.get<int>("type"), 33);
    EXPECT_EQ(it->second.get<int>("id"), 3);

    std::ostringstream out;
    serializer.writeDeviceBinaryBlocks(out);
    // A device with nothing to store still writes its eight-byte header, and the blocks follow the
    // order in which the devices were added.
    EXPECT_EQ(out.str(), block(11, 100, "") + block(33, 3, ""));
}

TEST_F(Serializer, ProjectRoundTripKeepsTypesIdsLabelsAndTheDisabledState)
{
    const DeviceBasePtr compass = controller->addDevice(33, false);
    compass->setLabel("Mast compass");
    compass->setDeviceID(6);
    const DeviceBasePtr vehicle = controller->addDevice(52, false);
    // The cast is unchecked: it relies on the registered families making a PayloadDevice for type
    // 52.
    static_cast<PayloadDevice*>(vehicle.get())->payload = "model-data";
    controller->deviceList().OnDisableDevice(compass);
    ptree project;
    serializer.saveDeviceList(project);
    std::ostringstream binary;
    serializer.writeDeviceBinaryBlocks(binary);

    auto other = std::make_shared<DeviceController>();
    DeviceListSerializer reader(other);
    // The tree goes first: it creates the devices that the binary blocks are then matched to by
    // type and id.
    reader.loadDeviceList(project);
    std::istringstream in(binary.str());
    reader.readDeviceBinaryBlocks(in);
    const DeviceBasePtr loadedCompass = other->findDevice(33, 6);
    ASSERT_TRUE(loadedCompass);
    EXPECT_EQ(loadedCompass->label(), "Mast compass");
    EXPECT_FALSE(loadedCompass->getStatus().isEnabled());
    ASSERT_TRUE(other->getClientNode(loadedCompass));
    // The disabled compass still has a client node after loading, with node id 255.
    EXPECT_EQ(other->getClientNode(loadedCompass)->nodeID(), 255);
    const DeviceBasePtr loadedVehicle = other->findDevice(52, vehicle->getDeviceID());
    ASSERT_TRUE(loadedVehicle);
    EXPECT_EQ(static_cast<PayloadDevice*>(loadedVehicle.get())->loaded, "model-data");
}

TEST_F(Serializer, UnreadableTypesAreSkippedAndNestedDevicesStillLoad)
{
    ptree project;
    ptree& devices = project.add_child("devices", {});
    ptree& bad = devices.add_child("device", {});
    // The type is no number, so this entry makes no device, yet the entry nested in it must still
    // be visited.
    bad.put("type", "compass");
    ptree& nested = bad.add_child("device", {});
    nested.put("type", 34);
    nested.put("id", 2);
    devices.add_child("device", {}).put("type", 33);
    // Only "device" keys count: were this one read too, there would be two devices of type 33.
    devices.add_child("other", {}).put("type", 33);
    controller->addDevice(58, false);   // cleared by the load
    serializer.loadDeviceList(project);
    ASSERT_EQ(controller->deviceList().devices().size(), 2u);
    EXPECT_TRUE(controller->findDevice(34, 2));
    EXPECT_EQ(controller->countDevicesOfType(33), 1);
}

TEST_F(Serializer, AProjectWithoutDevicesFailsWithNoSuchNode)
{
    ptree project;
    try {
        serializer.loadDeviceList(project);
        FAIL() << "no error";
    } catch (const boost::property_tree::ptree_bad_path& e) {
        EXPECT_NE(std::string(e.what()).find("No such node"), std::string::npos) << e.what();
    }
}

TEST_F(Serializer, BlocksAreFoundByFamilyAndSkippedOrCutCleanly)
{
    const DeviceBasePtr sonar = controller->addDevice(14, false);
    sonar->setDeviceID(9);
    const DeviceBasePtr vehicle = controller->addDevice(52, false);
    auto* payload = static_cast<PayloadDevice*>(vehicle.get());
    payload->readLimit = 3;   // reads less than was written
    // The sonar is type 14 but its block says 11. No device matches 60/4, so its eight bytes must
    // be stepped over. The last three bytes are a header cut off inside the id; the explicit
    // length keeps the zero byte in the string.
    const std::string data = block(11, 9, "") + block(60, 4, "skipped!") + block(52, std::uint16_t(vehicle->getDeviceID()), "abcdef") +
                             block(52, std::uint16_t(vehicle->getDeviceID()), "xyz") + std::string("\x34\x00\x01", 3);
    std::istringstream in(data);
    serializer.readDeviceBinaryBlocks(in);
    // Every block starts where the previous one ends, whatever its reader took.
    EXPECT_EQ(payload->loaded, "xyz");

    // Keeps the type and id, then claims a length of 0x7FFFFFFF with no payload behind it.
    std::istringstream huge(block(52, 1, "") .substr(0, 4) + std::string("\xff\xff\xff\x7f", 4));
    serializer.readDeviceBinaryBlocks(huge);   // a length beyond any sane payload ends the reading
    EXPECT_EQ(payload->loaded, "xyz");
}
