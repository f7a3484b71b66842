// A sonar on a serial line end to end: the adapter appears in the COM port
// list, the host configures the main port, the plain line learns the model,
// the model's kind takes over and the sonar's status and messages travel
// through the network like datagrams.
#include "SerialSonarSim.h"

#include "FakeTransport.h"
#include "HandlerRecorder.h"
#include "network/LumoraNetwork.h"
#include "serial/SerialFrame.h"
#include "sonarsim/PingScript.h"
#include "sonar/LmrSonar.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedEnv.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // The status itself is handled just after the resolution is reported.
    ASSERT_TRUE(testsupport::eventually([&] {
        return sonar->linkKind() == LinkKind::SerialLink &&
               HandlerRecorder::instance().count(handler::SonarStatus) > 0;
    }));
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

TEST_F(MainPort, ASilentSonarEndsItsNegotiationThroughTheNetworksPeriodicCheck)
{
    const std::string name = "Lumora R140 sonar";
    sim.setHalfDuplex(false);
    sim.setNegotiationScript([](uint32_t rate) {
        return rate == 230400 ? serialsim::EchoAnswer::AgreeOnly : serialsim::EchoAnswer::Echo;
    });
    adapterArrives(name);
    auto sonar = network->findSonar(0xFFFF);
    ASSERT_NE(sonar, nullptr);
    ASSERT_TRUE(sonar->ConfigureMainPort(1, 1, 115200, name));
    const auto lastStatusWord = [] {
        const auto statuses = HandlerRecorder::instance().callsOfType(handler::SonarStatus);
        return statuses.empty() ? 0 : readU16(statuses.back().bytes.data(), 94);
    };
    // Once the model's kind has started, its statuses carry the mark of a
    // negotiation in progress; the first of them also readies it for the turn.
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            sim.sendStatus(31, 0x0042, 0);
            return (lastStatusWord() & 0x1000) != 0;
        },
        30s, 50ms));

    // The sonar agrees to the first step, then falls silent.
    const auto stayAlivesAfterTest = [&] {
        const auto got = sim.received();
        const auto test = std::find_if(got.begin(), got.end(), [](const auto& m) { return m[0] == 0xF0; });
        return test == got.end() ? -1 : std::count_if(test, got.end(), [](const auto& m) { return m[0] == 0x20; });
    };
    sim.giveTurn();
    ASSERT_TRUE(testsupport::eventually([&] { return stayAlivesAfterTest() >= 2; }));   // proposal, agreement
    const auto before = stayAlivesAfterTest();

    // Only the network's clock moves: its periodic check of the serial line
    // ends the search, which the sonar hears as one more stay-alive.
    fakes.clock->advanceMs(2500);
    ASSERT_TRUE(testsupport::eventually([&] { return stayAlivesAfterTest() > before; }));
    const size_t statuses = HandlerRecorder::instance().count(handler::SonarStatus);
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            sim.sendStatus(31, 0x0042, 0);
            return HandlerRecorder::instance().count(handler::SonarStatus) > statuses;
        },
        30s, 50ms));
    EXPECT_EQ(lastStatusWord() & 0x1000, 0);
}

// A serial sonar that leaves its H.264 image fragments unchecked (a CRC
// field of 0) has its images decoded: the host gets every line of the ping
// the coded frame holds, sample for sample.
TEST_F(MainPort, ImageFragmentsWithAZeroCrcBecomeAPing)
{
    // The key the coded frames are scrambled with, whatever the caller's shell holds.
    const testsupport::ScopedEnv key("HALVORN_H264_FRAME_KEY", "5A3C96E10F");
    const uint8_t frameKey[5] = {0x5A, 0x3C, 0x96, 0xE1, 0x0F};
    const std::string name = "Lumora R140 sonar";
    adapterArrives(name);
    auto sonar = network->findSonar(0xFFFF);
    ASSERT_NE(sonar, nullptr);
    ASSERT_TRUE(sonar->ConfigureMainPort(0, 1, 115200, name));
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            sim.sendStatus(31, 0x0042, 0);
            return sonar->linkKind() == LinkKind::SerialLink && sonar->GetDeviceID() == 0x0042;
        },
        30s, 50ms));

    sonarsim::H264PingScript script;
    script.deviceId = 0x0042;
    script.frameNumber = 0x205;
    script.maxFragmentData = 700;
    sonarsim::BuiltH264Ping built = sonarsim::buildH264Ping(script);
    ASSERT_GT(built.fragments.size(), 1u);
    std::size_t offset = 0;
    for (auto& fragment : built.fragments) {
        for (std::size_t i = 36; i < fragment.size(); ++i, ++offset)
            fragment[i] ^= frameKey[offset % 5];
        sim.sendRaw(rdx::buildSerialFrame(fragment.data(), static_cast<uint32_t>(fragment.size()), 0));
    }

    ASSERT_TRUE(testsupport::eventually([] { return HandlerRecorder::instance().count(handler::PingTail) > 0; }));
    const auto lines = HandlerRecorder::instance().callsOfType(handler::PingLine);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(script.height));
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const auto& line = lines[row].bytes;
        ASSERT_EQ(line[9], 0x05);
        ASSERT_EQ(readU16(line.data(), 10), row);
        const auto first = built.image.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(script.width));
        ASSERT_TRUE(std::equal(first, first + script.width, line.begin() + 16)) << "row " << row;
    }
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
