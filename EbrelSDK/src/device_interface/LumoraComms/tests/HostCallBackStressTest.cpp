// The host's handlers call back into every kind of export (programming,
// modifiers, ports, hub, sonar list and configuration) while pings and
// status arrive from two simulated sonars, a hub reports its status, and a
// serial port mapped to a pseudo-terminal is opened, fed and closed, so the
// port monitor reports its changes, and serial and USB devices come and go
// as the device manager announces them (on the test's own network
// namespace, where no other announcer is). The checked builds end the process on
// the first lock taken out of order or held at a call-out; under
// ThreadSanitizer no report and no hang is the pass.
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"

#include "LumoraComms/LmrFirmwareExports.h"
#include "LumoraComms/LmrHubExports.h"
#include "LumoraComms/LmrSectorSettingsExports.h"
#include "LumoraComms/LumoraComms.h"
#include "LumoraComms/SerialExports.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t FirstSonar = 0x3201;    // model 28: a current multi-sector head
constexpr uint16_t SecondSonar = 0x3202;   // model 3: a profiler, whose configuration asks about pings in progress
constexpr uint16_t HubId = 0x3203;
constexpr int32_t PortNumber = 7;
constexpr int PingsPerSonar = 40;
constexpr int PortToggles = 20;
constexpr unsigned HostCalls = 20;
// Device announcements, and the port monitor's initial reports (at most
// nine), which are port lists too.
constexpr int DeviceEvents = 20;
constexpr int InitialReports = 9;

// Announces device arrivals and removals as the device manager does, on the
// netlink group the port monitor listens to. The network namespace is the
// test's own, so nothing outside it hears them.
class DeviceAnnouncer {
public:
    DeviceAnnouncer() : m_socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT)) {}
    ~DeviceAnnouncer()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    DeviceAnnouncer(const DeviceAnnouncer&) = delete;
    DeviceAnnouncer& operator=(const DeviceAnnouncer&) = delete;

    bool announce(bool arrival, bool serialPort)
    {
        const std::string action = arrival ? "add" : "remove";
        const std::string path = serialPort ? "/devices/virtual/tty/ttyHALVORN" + std::to_string(m_sequence)
                                            : "/devices/pci0000:00/usb9/9-" + std::to_string(m_sequence);
        std::string message = action + "@" + path;
        message.push_back('\0');
        for (const std::string& field :
             {"ACTION=" + action, "DEVPATH=" + path, std::string(serialPort ? "SUBSYSTEM=tty" : "SUBSYSTEM=usb"),
              std::string(serialPort ? "" : "DEVTYPE=usb_device"), "SEQNUM=" + std::to_string(++m_sequence)}) {
            if (field.empty())
                continue;
            message += field;
            message.push_back('\0');
        }
        sockaddr_nl to {};
        to.nl_family = AF_NETLINK;
        to.nl_groups = 2;   // the device manager's group, which the monitor joins
        return m_socket >= 0 && ::sendto(m_socket, message.data(), message.size(), 0,
                                         reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
                                    static_cast<ssize_t>(message.size());
    }

private:
    int m_socket;
    unsigned m_sequence = 0;
};

struct Seen {
    std::atomic<int> entered{0};
    std::atomic<int> left{0};
    std::array<std::atomic<int>, 128> byType{};
    std::atomic<unsigned> turn{0};
};
Seen g_seen;

thread_local int t_depth = 0;

uint16_t otherSonar(unsigned turn) { return turn % 2 ? SecondSonar : FirstSonar; }

// One kind of export per call, in turn, so every kind meets every record
// and every thread the library reports on.
void callBack(unsigned turn)
{
    const uint16_t id = otherSonar(turn / 5);
    switch (turn % 5) {
    case 0:   // programming: refused at once, the refusal reported on this thread
        if (turn % 2)
            LMRX_ProgramFPGA(id, "/nonexistent/image.bin", "no such block", 0);
        else
            LMRX_AbortFPGAProgramming(id);
        break;
    case 1:   // modifiers
        // (the calculation itself takes seconds on the profiler: left out)
        if (turn % 2)
            LMRX_CheckModifiers(id);
        else
            LMRX_AbortModifierProgramming(id);
        break;
    case 2: {   // ports: the mapped port closed (the host's thread opens it), a main-port configuration, serial settings
        LMRX_InitComPort(FirstSonar, 0, 9600, 1, 0, 0);
        LMRX_ConfigureMainPort(id, 0, 0, 9600, nullptr);
        LMRX_SendLumoraSerialConfig(id, 0, 9600, 0);
        const uint8_t bytes[] = {'$', 'X', '\r', '\n'};
        LMRX_WriteToComPort(id, bytes, sizeof bytes, 0);
        break;
    }
    case 3: {   // hub
        uint16_t hubs[64] = {};
        LMRHUB_GetHubs(hubs);
        LMRHUB_ConfigPort(HubId, 1, 3, 0, 0, 1, 0);
        LMRHUB_SendHubStayAlive(HubId);
        LMRHUB_RequestDiagnosticInfo(HubId);
        break;
    }
    default: {   // the sonar list and the ping configuration, as a back end answers a ping
        uint16_t ids[64] = {};
        LMRX_GetSonars(ids);
        LMRX_SetEndRange(id, 128);
        LMRX_SendLumoraPingConfig(id);
        break;
    }
    }
}

void record(int32_t type)
{
    if (type >= 0 && type < static_cast<int32_t>(g_seen.byType.size()))
        ++g_seen.byType[static_cast<size_t>(type)];
}

// A reply inside a reply (the programming refusal) still calls back once;
// deeper than that it only counts.
void sonarHandler(int32_t type, int32_t, void*)
{
    ++g_seen.entered;
    record(type);
    if (++t_depth <= 2)
        callBack(g_seen.turn++);
    --t_depth;
    ++g_seen.left;
}

void hubHandler(int32_t type, int32_t length, void* data) { sonarHandler(type, length, data); }

int seen(int32_t type) { return g_seen.byType[static_cast<size_t>(type)].load(); }

class LmrHostCallBackStress : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The transport reads its port table on first use, which is the
        // network's start below; each test runs in a process of its own.
        mapFile = ::testing::TempDir() + "halvorn-callback-stress-ports-" + std::to_string(::getpid()) + ".conf";
        std::ofstream(mapFile) << "COM" << PortNumber << "=" << terminal.slavePath() << "\n";
        ::setenv("HALVORN_COMPORT_MAP", mapFile.c_str(), 1);
        sonarsim::SimulatorConfig config;
        for (const uint16_t id : {FirstSonar, SecondSonar}) {
            sonarsim::SimulatedSonar sonar;
            sonar.id = id;
            sonar.modelCode = id == FirstSonar ? 28 : 3;
            config.sonars.push_back(sonar);
        }
        sonarsim::SimulatedHub hub;
        hub.id = HubId;
        config.hubs.push_back(hub);
        config.statusInterval = 10ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        ASSERT_EQ(LMR_StartLumoraNetworkWithResult(0), 1u);
        LMR_SetLumoraSoftwareMode("Prod");   // programming is allowed
        for (const uint16_t id : {FirstSonar, SecondSonar}) {
            LMRX_UseAltSonarIPAddress(id, 127, 0, 0, 1, 255, 0, 0, 0);
            LMRX_TxToAltIPAddress(id, 1);
            LMRX_SetHeadType(id, id == FirstSonar ? 28 : 3);
        }
        LMRHUB_UseAltDeviceIPAddress(HubId, 127, 0, 0, 1, 255, 0, 0, 0);
        LMRHUB_TxToAltIPAddress(HubId, 1);
        LMR_SetHandlerFunction(&sonarHandler);
        LMRHUB_SetHandlerFunction(&hubHandler);
    }

    void TearDown() override
    {
        LMR_SetHandlerFunction(nullptr);
        LMRHUB_SetHandlerFunction(nullptr);
        for (const uint16_t id : {FirstSonar, SecondSonar})
            LMRX_InitComPort(id, 0, 9600, 0, 0, 0);
        LMR_StopLumoraNetwork();
        LMRX_DeleteSonarID(0);
        simulator->stop();
        std::remove(mapFile.c_str());
    }

    testsupport::PseudoTerminal terminal;
    std::string mapFile;
    std::unique_ptr<sonarsim::SonarSimulator> simulator;
};

TEST_F(LmrHostCallBackStress, HandlersCallingEveryKindOfExportKeepTheLockOrderAndReturn)
{
    // Every activity goes on, at least for its own count, until the
    // monitor has reported the devices' comings and goings: the monitor
    // watches for them only after its initial reports, which may take
    // seconds, and they must meet everything else.
    std::atomic<bool> stop{false};
    const auto goOn = [&stop](int k, int least) { return k < least || (!stop && k < 100 * least); };
    std::thread pinger([&] {
        for (int k = 0; goOn(k, PingsPerSonar); ++k) {
            for (const uint16_t id : {FirstSonar, SecondSonar}) {
                sonarsim::PingScript script;
                script.pingId = static_cast<uint8_t>(k % 255);
                script.beamCount = 64;
                script.endLine = 128;
                script.transducerBit = id == SecondSonar;   // the transducer each head expects
                simulator->sendPing(id, script);
            }
            std::this_thread::sleep_for(k < PingsPerSonar ? 3ms : 20ms);   // the sender's pace, not synchronisation
        }
    });
    // The host's own threads: the port opened and closed (each change a
    // port-monitor report) and fed while open, and every kind of export.
    std::thread ports([&] {
        for (int k = 0; goOn(k, PortToggles); ++k) {
            LMRX_InitComPort(FirstSonar, k % 2 ? 0 : PortNumber, 9600, 1, 0, 0);
            terminal.writeToSlave({'$', 'G', 'P', '\r', '\n'});
            std::this_thread::sleep_for(k < PortToggles ? 5ms : 20ms);
        }
        LMRX_InitComPort(FirstSonar, 0, 9600, 1, 0, 0);
    });
    // Serial and USB devices come and go: each announcement is a port-list
    // report from the monitor's thread.
    std::atomic<int> announced{0};
    std::thread devices([&] {
        DeviceAnnouncer announcer;
        for (int k = 0; goOn(k, DeviceEvents); ++k) {
            if (announcer.announce(k % 4 < 2, k % 2 == 0))
                ++announced;
            std::this_thread::sleep_for(k < DeviceEvents ? 5ms : 50ms);   // the announcer's pace
        }
    });
    std::vector<std::thread> hosts;
    for (unsigned start : {0u, 1u, 2u, 3u, 4u})
        hosts.emplace_back([start, &goOn] {
            for (unsigned k = 0; goOn(static_cast<int>(k), static_cast<int>(HostCalls)); ++k) {
                callBack(start + 5 * k);
                if (k >= HostCalls)
                    std::this_thread::sleep_for(5ms);
            }
        });

    // The port lists beyond the initial reports are the devices' own.
    const int wanted = InitialReports + DeviceEvents;
    const bool reported = testsupport::eventually([&] { return seen(handler::ComPortList) >= wanted; }, 60s);
    stop = true;
    pinger.join();
    ports.join();
    devices.join();
    for (auto& host : hosts)
        host.join();

    EXPECT_GE(announced.load(), DeviceEvents);
    EXPECT_TRUE(reported) << seen(handler::ComPortList) << " port lists for " << announced.load()
                          << " device announcements";
    // Everything arrived while the handlers called back ...
    EXPECT_TRUE(testsupport::eventually([] {
        return seen(handler::PingTail) > 0 && seen(handler::SonarStatus) > 0 && seen(handler::Progress) > 0 &&
               seen(handler::ComPortList) + seen(handler::ComPortInUse) > 0;
    }, 30s)) << "tails " << seen(handler::PingTail) << ", status " << seen(handler::SonarStatus) << ", progress "
             << seen(handler::Progress) << ", port lists " << seen(handler::ComPortList) << " / "
             << seen(handler::ComPortInUse);

    // ... and every handler call came back out of its exports.
    EXPECT_TRUE(testsupport::eventually([] { return g_seen.entered == g_seen.left; }, 30s))
        << g_seen.entered << " entered, " << g_seen.left << " left";
}

} // namespace
} // namespace lmr::test
