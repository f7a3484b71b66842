#include "client/MessageLine.h"

#include "devices/lumora/LumoraMessages.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceStatusMessage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using consoleclient::describeMessage;

template <typename T>
std::string describe(int32_t node, int32_t type, const T& message, const consoleclient::ImageCount& count = {})
{
    return describeMessage(node, type, sizeof message, reinterpret_cast<const uint8_t*>(&message), count);
}

TEST(MessageLineTest, ImageLineNamesPingGeometryAndRate)
{
    VQF::GLogTargetImage image;
    image.header.deviceId = 801;
    image.mainImage.lastBeam = 512;
    image.mainImage.firstRangeLine = 2;
    image.mainImage.lastRangeLine = 300;
    image.mainImage.rangeCompression = 1;
    image.mainImage.pixels.resize(512 * 300);
    EXPECT_EQ(describe(100, console::MsgSonarImage, image, {7, 9.96}),
              "node=100 type=32 image ping=7 sonar=801 beams=0..512 lines=2..300 compression=1 pixels=153600 rate=10.0/s");
    const std::string first = describe(100, console::MsgSonarImage, image, {1, 0.0});
    EXPECT_EQ(first.substr(first.size() - 7), " rate=-");
    const uint8_t shortImage[8] = {};
    EXPECT_EQ(describeMessage(100, console::MsgSonarImage, 8, shortImage), "node=100 type=32 image of unexpected length");
}

TEST(MessageLineTest, StatusAndDeviceLines)
{
    VQF::LumoraSonarStatusMessage status;
    status.status.sonarId = 801;
    status.status.typeWord = 30 << 8;
    status.status.firmwareVersion0 = 0x2021;
    status.status.packetWords[7] = 0x7F000001;
    status.status.lostLinePercent = 3;
    EXPECT_EQ(describe(100, console::MsgSonarStatus, status),
              "node=100 type=0 sonar-status id=801 model=30 firmware=0x2021 address=127.0.0.1 lost-lines=3%");

    console::DeviceStatusMessage device;
    device.header.deviceId = 801;
    device.state = 1;
    device.deviceType = 12;
    device.availability = 1;
    EXPECT_EQ(describe(100, console::MsgDeviceStatus, device), "node=100 type=2 device id=801 kind=12 alive wanted=1");

    console::FirmwareStatusMessage progress;
    std::snprintf(progress.text, sizeof progress.text, "%s", "Block 1 of 2\nProgramming Succeeded");
    progress.state = 1;
    progress.progressPercent = 50;
    EXPECT_EQ(describe(100, console::kFirmwareStatusMessage, progress),
              "node=100 type=17 firmware state=1 progress=50% \"Block 1 of 2 Programming Succeeded\"");

    EXPECT_EQ(describeMessage(255, 16, 40, nullptr), "node=255 type=16 length=40");
    EXPECT_EQ(describeMessage(100, console::MsgSonarStatus, 10, nullptr), "node=100 type=0 status length=10");
}

} // namespace
