// A sonar on a serial line end to end: the adapter appears in the COM port
// list, the host configures the main port, the plain line learns the model,
// the model's kind takes over and the sonar's status and messages travel
// through the network like datagrams.
#include "SerialSonarSim.h"

#include "FakeTransport.h"
#include "HandlerRecorder.h"
#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedEnv.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace lmr::test {
namespace {

using serialsim::SerialSonarSim;
using namespace std::chrono_literals;

constexpr int32_t Port = 223;

const testsupport::TempDir& portLinks()
{
    static const testsupport::TempDir dir;
    static const bool written = [] {
        std::ofstream map(dir.file("comports.conf"));
        map << "COM" << Port << "=" << dir.file("line") << "\n";
        return map.good();
    }();
    (void)written;
    return dir;
}

class MainPort : public ::testing::Test {
protected:
    MainPort() : m_env("HALVORN_COMPORT_MAP", portLinks().file("comports.conf")), m_link(portLinks().file("line"))
    {
        ::unlink(m_link.c_str());
        if (::symlink(pty.slavePath().c_str(), m_link.c_str()) != 0)
            throw std::runtime_error("cannot link " + m_link);
    }
    ~MainPort() override { ::unlink(m_link.c_str()); }
    void SetUp() override
    {
        HandlerRecorder::instance().clear();
        HandlerRecorder::instance().setMessageCopyLength(110);
        network = std::make_unique<CLumoraNetwork>(fakes.platform());
        ASSERT_TRUE(network->Init());
        network->setSoftwareMode(5);
        network->SetHandlerFunction(&HandlerRecorder::handler);
    }
    void TearDown() override
    {
        network.reset();
        HandlerRecorder::instance().clear();
    }
    void adapterArrives(const std::string& name)
    {
        fakes.ftdiAdapters = {{name, static_cast<uint16_t>(Port)}};
        UsbPortList reported{{Port, false}};
        network->OnUsbDevice(UsbDeviceType::ComPort, UsbDeviceStatus::Arrival, reported);
    }

    testsupport::ScopedEnv m_env;
    std::string m_link;
    testsupport::PseudoTerminal pty;
    SerialSonarSim sim{pty.masterFd()};
    FakePlatform fakes;
    std::unique_ptr<CLumoraNetwork> network;
};

TEST_F(MainPort, SerialSonarIsFoundNamedAndReachedThroughItsLine)
{
    const std::string name = "Lumora R140 sonar";
    adapterArrives(name);
    auto sonar = network->findSonar(0xFFFF);
    ASSERT_NE(sonar, nullptr);
    EXPECT_EQ(sonar->comPortNumber(), Port);

    ASSERT_TRUE(sonar->ConfigureMainPort(0, 1, 115200, name));
    EXPECT_TRUE(sonar->mainPortOpen());

    // The sonar keeps reporting; the first status tells the model, the
    // model's kind then passes the next ones up.
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            sim.sendStatus(31, 0x0042, 0);
            return HandlerRecorder::instance().count(handler::PlaceholderResolved) > 0;
        },
        30s, 50ms));
    const auto resolved = HandlerRecorder::instance().callsOfType(handler::PlaceholderResolved);
    EXPECT_EQ(readU16(resolved[0].bytes.data(), 2), 0xFFFF);
    EXPECT_EQ(readU16(resolved[0].bytes.data(), 10), 0x0042);
    EXPECT_EQ(sonar->GetDeviceID(), 0x0042);
    EXPECT_EQ(sonar->linkKind(), LinkKind::SerialLink);
    const auto statuses = HandlerRecorder::instance().callsOfType(handler::SonarStatus);
    ASSERT_FALSE(statuses.empty());
    const uint16_t word = readU16(statuses.back().bytes.data(), 94);
    EXPECT_EQ(word & 0xFF, Port & 0xFF);
    EXPECT_EQ((word >> 10) & 3, 2);   // full duplex, as configured

    // What the host sends to the sonar goes out framed on its line.
    std::vector<uint8_t> command(12, 0);
    command[0] = 0x35;
    writeU16(command.data(), 2, 0x0042);
    network->Send(command.data(), static_cast<uint32_t>(command.size()), 2, 0, 0);
    EXPECT_TRUE(testsupport::eventually([&] {
        const auto got = sim.received();
        return std::any_of(got.begin(), got.end(), [](const auto& m) { return m[0] == 0x35; });
    }));
    const auto datagrams = fakes.transport->sent();
    EXPECT_TRUE(std::none_of(datagrams.begin(), datagrams.end(),
                             [](const SentDatagram& d) { return d.bytes[0] == 0x35; }));
}

TEST_F(MainPort, ConfigurationWaitsForItsPortAndAnUnlistedNameClosesTheLine)
{
    auto sonar = network->GetSonar(0x0501);
    const std::string name = "Lumora R140 sonar";
    ASSERT_TRUE(sonar->ConfigureMainPort(0, 1, 115200, name));   // no COM port listed yet: kept
    EXPECT_FALSE(sonar->mainPortOpen());

    adapterArrives(name);   // the network re-applies the kept configuration
    EXPECT_TRUE(sonar->mainPortOpen());

    ASSERT_TRUE(sonar->ConfigureMainPort(0, 1, 115200, "COM9"));
    EXPECT_FALSE(sonar->mainPortOpen());
}

} // namespace
} // namespace lmr::test
