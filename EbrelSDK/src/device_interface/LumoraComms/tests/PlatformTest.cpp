#include "network/SoftwareMode.h"
#include "platform/AdapterList.h"
#include "platform/UsbSerialAdapters.h"
#include "rdx/ComPortMap.h"
#include "platform/VersionText.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

TEST(LmrSoftwareMode, ByName)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"Quill", 1}, {"Driftline", 2}, {"Prod", 3}, {"DriftlineC", 4}, {"QuillC", 5},
        {"quill", 1}, {"", 1},          {"QUILLC", 1}, {"Prod ", 1},     {"DriftlineCC", 1}};
    for (const auto& [name, mode] : cases)
        EXPECT_EQ(softwareModeFromName(name), mode) << '"' << name << '"';
    EXPECT_EQ(softwareModeFromName(nullptr), 1);
}

TEST(LmrVersionText, NumberFormat)
{
    EXPECT_EQ(formatVersionNumber(2, 0, 40, 0), "2.00.40.00");
    EXPECT_EQ(versionNumberFromDotted("1.10.4.4"), "1.10.04.04");
    EXPECT_EQ(versionNumberFromDotted("1.10.4"), "");
    EXPECT_EQ(versionNumberFromDotted("1.10.4.4x"), "");
    EXPECT_EQ(libraryVersionNumber(), versionNumberFromDotted(LUMORACOMMS_VERSION_FOR_TESTS));
}

TEST(LmrVersionText, CutTo57Characters)
{
    EXPECT_EQ(versionText("1.10.04.04"), "Lumora Comms V1.10.04.04 Vellmora");
    EXPECT_EQ(versionText(""), "Lumora Comms V Vellmora");
    EXPECT_EQ(versionText(std::string(60, '9')).size(), 57u);
}

TEST(LmrAdapterList, EthernetFirstNewestFirstLoopbackLeftOut)
{
    const std::vector<AdapterAddress> found{{"10.0.0.5", "Wireless wlan0"},
                                            {"10.1.0.5", "Ethernet eth0"},
                                            {"127.0.0.1", "Loopback lo"},
                                            {"10.2.0.5", "Ethernet eth1"}};
    const std::vector<std::string> expected{"10.2.0.5  (Ethernet eth1)", "10.1.0.5  (Ethernet eth0)",
                                            "10.0.0.5  (Wireless wlan0)"};
    EXPECT_EQ(orderAdapterTexts(found), expected);
}

TEST(LmrAdapterList, SystemQueryNamesLoopbackSoItIsNotListed)
{
    for (const auto& adapter : queryIpv4Adapters())
        if (adapter.address == "127.0.0.1") {
            EXPECT_NE(adapter.friendlyName.find("Loopback"), std::string::npos);
        }
    for (const auto& text : scanAdapters())
        EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << text;
}

TEST(LmrUsbSerialAdapters, PortNumbersOfDevicePaths)
{
    rdx::ComPortMap::instance().setTable(rdx::ComPortMap::builtInTable());
    EXPECT_EQ(comPortForDevice("/dev/ttyS0"), uint16_t{1});
    EXPECT_EQ(comPortForDevice("/dev/ttyS7"), uint16_t{8});
    EXPECT_EQ(comPortForDevice("/dev/ttyS8"), std::nullopt);
    EXPECT_EQ(comPortForDevice("/dev/ttyUSB0"), uint16_t{9});
    EXPECT_EQ(comPortForDevice("/dev/ttyUSB31"), uint16_t{40});
    EXPECT_EQ(comPortForDevice("/dev/ttyACM2"), uint16_t{43});
    EXPECT_EQ(comPortForDevice("/dev/ttyUSB"), std::nullopt);
    EXPECT_EQ(comPortForDevice("/dev/ttyUSB1x"), std::nullopt);
    EXPECT_EQ(comPortForDevice("/tmp/ttyUSB1"), std::nullopt);
}

TEST(LmrUsbSerialAdapters, AdaptersRenameOrAppendEntries)
{
    std::vector<FtdiPortEntry> ports{{"COM1", 1}, {"COM9", 9}};
    mergeAdapters(ports, {{"R140 Lumora", "/dev/ttyUSB0"}, {"Zephal Lumora", "/dev/ttyUSB3"}, {"", "/dev/ttyUSB4"},
                          {"Odd", "/dev/pts/3"}});
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].name, "COM1");
    EXPECT_EQ(ports[1].name, "R140 Lumora");
    EXPECT_EQ(ports[1].portNumber, 9);
    EXPECT_EQ(ports[2].name, "Zephal Lumora");
    EXPECT_EQ(ports[2].portNumber, 12);
}

TEST(LmrUsbSerialAdapters, EnumerationKeepsPlainPortsWhenNoAdapterIsPresent)
{
    std::vector<FtdiPortEntry> ports{{"COM3", 3}};
    EnumerateFTDIDevices(6, ports);
    ASSERT_GE(ports.size(), 1u);
    EXPECT_EQ(ports[0].portNumber, 3);
}

} // namespace
} // namespace lmr
