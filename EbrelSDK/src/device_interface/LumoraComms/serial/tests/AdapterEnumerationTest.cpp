// USB serial adapters found through a listed device source reach the sonar
// network's COM port list by name, and only a sonar's own adapter gets a
// serial sonar.
#include "FakeTransport.h"
#include "HandlerRecorder.h"

#include "network/LumoraNetwork.h"
#include "platform/UsbSerialAdapters.h"
#include "sonar/LmrSonar.h"

#include "rdx/ComPortMap.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>

#include <unistd.h>

namespace lmr::test {
namespace {

// The process's COM port table for one test, restored after it.
class ScopedPortTable {
public:
    explicit ScopedPortTable(std::map<int, std::string> table) : m_saved(rdx::ComPortMap::instance().table())
    {
        rdx::ComPortMap::instance().setTable(std::move(table));
    }
    ~ScopedPortTable() { rdx::ComPortMap::instance().setTable(m_saved); }

private:
    std::map<int, std::string> m_saved;
};

std::string nameOfPort(const std::vector<LmrComPortRecord>& ports, int32_t number)
{
    const auto it = std::find_if(ports.begin(), ports.end(),
                                 [&](const LmrComPortRecord& p) { return p.portNumber == number; });
    return it == ports.end() ? "<missing>" : it->name;
}

TEST(SerialAdapterEnumeration, ListsTheSonarsAdapterAsASerialSonarPortAndIgnoresTheJig)
{
    const ScopedPortTable table({{3, "/dev/ttyS2"},
                                 {9, "/dev/ttyUSB0"},
                                 {10, "/dev/ttyUSB1"},
                                 {11, "/dev/ttyUSB2"},
                                 {12, "/dev/ttyUSB3"}});
    const std::vector<UsbTtyDevice> devices = {
        {"/dev/ttyUSB0", "0403", "R140 Lumora"},
        {"/dev/ttyUSB1", "0403", "R140 JIG"},
        {"/dev/ttyUSB2", "1a86", "Zephal Lumora"},   // not an FTDI part
        {"/dev/ttyUSB3", "0403", ""},                // an FTDI part without a product text
        {"/dev/ttyS2", "", ""},                      // not on USB
        {"/dev/ttyUSB7", "0403", "Zephal Lumora"},   // no COM port of ours
    };
    int listings = 0;
    FakePlatform fakes;
    LmrPlatform platform = fakes.platform();
    platform.enumerateFtdi = [&](int, std::vector<FtdiPortEntry>& ports) {
        enumerateFtdiDevices(
            [&] {
                ++listings;
                return devices;
            },
            ports);
    };
    HandlerRecorder::instance().clear();
    CLumoraNetwork network(platform);
    ASSERT_TRUE(network.Init());
    network.setSoftwareMode(5);
    network.SetHandlerFunction(&HandlerRecorder::handler);

    UsbPortList arrived{{3, false}, {9, false}, {10, false}, {11, false}, {12, false}};
    network.OnUsbDevice(UsbDeviceType::ComPort, UsbDeviceStatus::Arrival, arrived);
    EXPECT_EQ(listings, 1);

    const auto ports = network.comPortList();
    EXPECT_EQ(ports.size(), 5u);
    EXPECT_EQ(nameOfPort(ports, 9), "R140 Lumora");
    EXPECT_EQ(nameOfPort(ports, 10), "R140 JIG");
    EXPECT_EQ(nameOfPort(ports, 11), "COM11");
    EXPECT_EQ(nameOfPort(ports, 12), "USB Serial Port");
    EXPECT_EQ(nameOfPort(ports, 3), "COM3");

    // One serial sonar, on the sonar's own adapter; the jig gets none.
    EXPECT_EQ(network.GetSonarIds(nullptr), 1);
    const auto sonar = network.findSonar(0xFFFF);
    ASSERT_NE(sonar, nullptr);
    EXPECT_EQ(sonar->comPortNumber(), 9);
    EXPECT_EQ(network.FindSonarByPortName("COM10"), nullptr);
    network.Stop();
    HandlerRecorder::instance().clear();
}

// The process's COM port table read from a file for one test, the one
// before read again after it.
class ScopedPortTableFile {
public:
    explicit ScopedPortTableFile(const std::string& path) : m_env(std::in_place, "HALVORN_COMPORT_MAP", path)
    {
        rdx::ComPortMap::instance().reload();
    }
    ~ScopedPortTableFile()
    {
        m_env.reset();
        rdx::ComPortMap::instance().reload();
    }

private:
    std::optional<testsupport::ScopedEnv> m_env;
};

// A table that names an adapter's port by one of its links finds the adapter
// the system lists by its node; a line the table describes takes that name
// while it leads to a device, and gets a serial sonar when it names one.
TEST(SerialAdapterEnumeration, TheTableNamesPortsByTheirLinksAndDescribesLinesTheSystemCannot)
{
    const testsupport::TempDir dir;
    for (const char* node : {"ttyUSB0", "ttyS4", "ttyS5"})
        std::ofstream(dir.file(node)) << "";
    ASSERT_EQ(::symlink(dir.file("ttyUSB0").c_str(), dir.file("usb-FTDI_Lumora_R140-if00-port0").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("ttyS4").c_str(), dir.file("line").c_str()), 0);
    {
        std::ofstream table(dir.file("comports.conf"));
        table << "COM9=" << dir.file("usb-FTDI_Lumora_R140-if00-port0") << "\n"
              << "COM5=" << dir.file("line") << " \"Zephal Lumora line\"   # a port server's line\n"
              << "COM6=" << dir.file("ttyS5") << " \"\"\n"                    // an empty description: none
              << "COM7=" << dir.file("gone") << " \"R140 gone\"\n";          // leads nowhere now
    }
    const ScopedPortTableFile file(dir.file("comports.conf"));
    EXPECT_EQ(rdx::ComPortMap::instance().devicePath("COM5"), dir.file("line"));
    EXPECT_EQ(rdx::ComPortMap::instance().description(5), std::string("Zephal Lumora line"));
    EXPECT_FALSE(rdx::ComPortMap::instance().description(6));

    const std::vector<UsbTtyDevice> devices = {{dir.file("ttyUSB0"), "0403", "Lumora R140"}};
    FakePlatform fakes;
    LmrPlatform platform = fakes.platform();
    platform.enumerateFtdi = [&](int, std::vector<FtdiPortEntry>& ports) {
        enumerateFtdiDevices([&] { return devices; }, ports);
    };
    HandlerRecorder::instance().clear();
    CLumoraNetwork network(platform);
    ASSERT_TRUE(network.Init());
    network.setSoftwareMode(5);
    network.SetHandlerFunction(&HandlerRecorder::handler);
    UsbPortList arrived{{9, false}, {5, false}, {6, false}};
    network.OnUsbDevice(UsbDeviceType::ComPort, UsbDeviceStatus::Arrival, arrived);

    const auto ports = network.comPortList();
    EXPECT_EQ(nameOfPort(ports, 9), "Lumora R140");
    EXPECT_EQ(nameOfPort(ports, 5), "Zephal Lumora line");
    EXPECT_EQ(nameOfPort(ports, 6), "COM6");
    EXPECT_EQ(nameOfPort(ports, 7), "<missing>");
    // A serial sonar on each of the two sonar lines.
    EXPECT_EQ(network.GetSonarIds(nullptr), 2);
    const auto onLine = network.FindSonarByPortName("COM5");
    ASSERT_NE(onLine, nullptr);
    EXPECT_EQ(onLine->comPortNumber(), 5);
    network.Stop();
    HandlerRecorder::instance().clear();
}

} // namespace
} // namespace lmr::test
