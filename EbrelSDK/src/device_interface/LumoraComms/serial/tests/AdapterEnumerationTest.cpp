// USB serial adapters found through a listed device source reach the sonar
// network's COM port list by name, and only a sonar's own adapter gets a
// serial sonar.
#include "FakeTransport.h"
#include "HandlerRecorder.h"

#include "network/LumoraNetwork.h"
#include "platform/UsbSerialAdapters.h"
#include "sonar/LmrSonar.h"

#include "rdx/ComPortMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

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

} // namespace
} // namespace lmr::test
