/*
 * Checks the COM port probe against real pseudo-terminals that a map file ties to port numbers.
 * Tests write the map, load it into the process-wide ComPortMap, and compare the probed list while
 * devices are free, held by this process or a forked child, or gone. Because the table is shared
 * by the whole process, the fixture puts the built-in one back after each test. The last test
 * connects the probe to a UsbMonitor and lets injected events trigger it.
 */
#include "FakeDeviceEvents.h"
#include "ReportRecorder.h"
#include "rdx/ComPortMap.h"
#include "common/SerialDevice.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedEnv.h"
#include "usb/PortProbe.h"
#include "usb/UsbMonitor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using rdx::ComPortMap;
using testsupport::PseudoTerminal;

namespace {

// Another process that holds a serial device open exclusively until destroyed.
class ExclusiveHolder {
public:
    // Works with two pipes: ready carries the child's one-byte verdict to the parent, and hold
    // keeps the child alive until the parent closes its end. The constructor returns only once the
    // child has the device open.
    explicit ExclusiveHolder(const std::string& devicePath)
    {
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            throw std::runtime_error("pipe failed");
        m_child = ::fork();
        if (m_child < 0)
            throw std::runtime_error("fork failed");
        // The child has to close its copy of hold[1]: a read sees end of file only when no write
        // end is left, so its own copy would keep it waiting for ever.
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            // Opened after the fork, so the device is held by the child alone, and only until it
            // exits.
            const rdx::SerialOpenResult opened = rdx::openSerialDeviceExclusive(devicePath);
            const char state = opened.ok() ? 'y' : 'n';
            // Nothing is ever written to hold, so the read blocks until the parent closes its end
            // and then returns 0. The child leaves through _exit, which skips the exit handlers
            // and static destructors it inherited.
            char ignored;
            if (::write(ready[1], &state, 1) == 1)
                while (::read(hold[0], &ignored, 1) > 0) {
                }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        m_release = hold[1];
        char state = 'n';
        // If the child dies without writing, the read returns 0, because the parent has closed its
        // own ready[1]; told is then false.
        const bool told = ::read(ready[0], &state, 1) == 1;
        ::close(ready[0]);
        if (!told || state != 'y') {
            // A constructor that throws gets no destructor call, so the child must be ended and
            // reaped here.
            release();
            throw std::runtime_error("the holder could not open " + devicePath);
        }
    }
    ~ExclusiveHolder() { release(); }

private:
    // The pipe is closed before waitpid because that close is what ends the child; the other order
    // would hang. Both members are reset to -1, so a second call does nothing.
    void release()
    {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }
    pid_t m_child = -1;
    int m_release = -1;
};

bool exclusiveMode(const std::string& devicePath)
{
    // A plain open that claims nothing. A terminal in exclusive mode refuses it to an unprivileged
    // process, which ends in the exception below; O_NOCTTY keeps it from becoming the controlling
    // terminal.
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + devicePath);
    int exclusive = -1;
    const int result = ::ioctl(fd, TIOCGEXCL, &exclusive);
    ::close(fd);
    if (result != 0)
        throw std::runtime_error("cannot read the exclusive mode of " + devicePath);
    return exclusive != 0;
}

// The keep-going answer for probes that are meant to run to the end.
std::function<bool()> always()
{
    return [] { return true; };
}

class UsbPortProbeTest : public ::testing::Test {
protected:
    // Loads the process-wide table from a map file, as a host configures it.
    void loadMap(const std::vector<std::pair<int, std::string>>& entries)
    {
        std::ofstream out(m_dir.file("comports.conf"));
        out << "# test ports\n";
        for (const auto& [port, path] : entries)
            out << "COM" << port << "=" << path << "\n";
        // Closed before the reload, so that the buffered lines are in the file when it is read.
        out.close();
        ComPortMap::instance().reload();
    }
    ~UsbPortProbeTest() override { ComPortMap::instance().setTable(ComPortMap::builtInTable()); }

    // Declared before m_mapFile, whose initializer takes the path from it.
    testsupport::TempDir m_dir;
    testsupport::ScopedEnv m_mapFile { "HALVORN_COMPORT_MAP", m_dir.file("comports.conf") };
};

TEST_F(UsbPortProbeTest, ListsFreeAndHeldPortsInPortOrderAndSkipsMissingOnes)
{
    PseudoTerminal free;
    PseudoTerminal held;
    // An unplugged adapter: its by-id link is gone with it. (A closed
    // pseudo-terminal's own name may be handed to another test's terminal
    // at once, so the link is what goes missing.)
    const std::string removedPath = m_dir.file("usb-gone-if00");
    {
        PseudoTerminal removed;
        ASSERT_EQ(::symlink(removed.slavePath().c_str(), removedPath.c_str()), 0);
        ASSERT_EQ(::unlink(removedPath.c_str()), 0);
    }
    // A path that exists but is no terminal must be left out like a missing one.
    const std::string notATerminal = m_dir.file("plain-file");
    std::ofstream(notATerminal) << "x";

    // Entered out of port order to show that the result is sorted by port. Of the five, only 3 and
    // 12 lead to a terminal; 7, 30 and 200 must be skipped.
    loadMap({ { 200, notATerminal }, { 12, free.slavePath() }, { 7, removedPath }, { 3, held.slavePath() },
              { 30, m_dir.file("no-such-device") } });
    ExclusiveHolder holder(held.slavePath());

    const UsbPortList ports = rdx::probeMappedComPorts(always());
    EXPECT_EQ(ports, (UsbPortList { { 3, true }, { 12, false } }));

    // The probe let go of the free port: it is neither left in exclusive mode nor held.
    EXPECT_FALSE(exclusiveMode(free.slavePath()));
    // Opening it exclusively once more would fail if the probe still held the port.
    const rdx::SerialOpenResult again = rdx::openSerialDeviceExclusive(free.slavePath());
    EXPECT_TRUE(again.ok()) << again.errnoValue;
    if (again.ok())
        ::close(again.fd);
}

TEST_F(UsbPortProbeTest, APortHeldByThisProcessCountsAsInUse)
{
    PseudoTerminal terminal;
    loadMap({ { 41, terminal.slavePath() } });
    // The descriptor is a plain int that the test must close itself; the second probe below relies
    // on that close to find the port free.
    const rdx::SerialOpenResult mine = rdx::openSerialDeviceExclusive(terminal.slavePath());
    ASSERT_TRUE(mine.ok());
    EXPECT_EQ(rdx::probeMappedComPorts(always()), (UsbPortList { { 41, true } }));
    ::close(mine.fd);
    EXPECT_EQ(rdx::probeMappedComPorts(always()), (UsbPortList { { 41, false } }));
}

TEST_F(UsbPortProbeTest, AsksForEveryPortByItsHostName)
{
    std::vector<std::string> asked;
    // Resolving each name to nothing means no device is involved, just the names and their order.
    rdx::probeComPorts(
        [&asked](const std::string& name) {
            asked.push_back(name);
            return std::nullopt;
        },
        always());
    ASSERT_EQ(asked.size(), 254u);
    // Port n is asked at index n - 1. 9 and 10 lie on either side of the point where names take
    // the device prefix.
    const std::vector<std::pair<int, std::string>> names {
        { 1, "COM1" }, { 9, "COM9" }, { 10, "\\\\.\\COM10" }, { 12, "\\\\.\\COM12" }, { 254, "\\\\.\\COM254" },
    };
    for (const auto& [port, name] : names)
        EXPECT_EQ(asked[port - 1], name) << port;
    // Each name must also lead back to its own port number.
    for (int port = 1; port <= 254; ++port)
        EXPECT_EQ(ComPortMap::portNumber(asked[port - 1]), port);
}

TEST_F(UsbPortProbeTest, ResolvesDevicePrefixedNamesThroughTheMap)
{
    PseudoTerminal low;
    PseudoTerminal high;
    loadMap({ { 4, low.slavePath() }, { 12, high.slavePath() } });
    std::vector<std::string> resolved;
    const UsbPortList ports = rdx::probeComPorts(
        [&resolved](const std::string& name) {
            auto path = ComPortMap::instance().devicePath(name);
            // Only names the map knows are kept, so two of the 254 asked remain.
            if (path)
                resolved.push_back(name);
            return path;
        },
        always());
    EXPECT_EQ(resolved, (std::vector<std::string> { "COM4", "\\\\.\\COM12" }));
    EXPECT_EQ(ports, (UsbPortList { { 4, false }, { 12, false } }));
}

TEST_F(UsbPortProbeTest, StopsAsSoonAsItIsToldTo)
{
    PseudoTerminal early;
    PseudoTerminal late;
    loadMap({ { 2, early.slavePath() }, { 8, late.slavePath() } });
    struct Case {
        int allowedChecks;
        UsbPortList expected;
    };
    // The probe may go on allowedChecks times. With 5 it gets through COM1 to COM5, so port 2 is
    // listed and port 8 is not; with 0 it asks for nothing, and 254 covers the whole range.
    for (const Case& c : { Case { 0, {} }, Case { 5, { { 2, false } } }, Case { 254, { { 2, false }, { 8, false } } } }) {
        SCOPED_TRACE(c.allowedChecks);
        int checks = 0;
        int asked = 0;
        const UsbPortList ports = rdx::probeComPorts(
            [&asked](const std::string& name) {
                ++asked;
                return ComPortMap::instance().devicePath(name);
            },
            [&] { return checks++ < c.allowedChecks; });
        EXPECT_EQ(ports, c.expected);
        // Equal numbers show one check before each port, with no name resolved after a refusal.
        EXPECT_EQ(asked, c.allowedChecks);
    }
}

TEST_F(UsbPortProbeTest, MonitorReportsPseudoTerminalsAsTheyComeAndGo)
{
    usbtest::FakeDeviceEvents events;
    usbtest::ReportRecorder recorder([](std::size_t index) { return index == 0; });
    rdx::UsbMonitor monitor(events.factory(), &rdx::probeMappedComPorts, 10ms);

    // The first adapter is reached through a by-id style link that goes away
    // with it: a closed pseudo-terminal's own name may be reused at once by
    // another test's terminal.
    std::optional<PseudoTerminal> first;
    first.emplace();
    const std::string firstLink = m_dir.file("usb-first-if00");
    ASSERT_EQ(::symlink(first->slavePath().c_str(), firstLink.c_str()), 0);
    loadMap({ { 4, firstLink } });
    monitor.start(recorder.callback());
    ASSERT_TRUE(recorder.waitForReports(1, 10s));
    EXPECT_EQ(recorder.reports()[0].ports, (UsbPortList { { 4, false } }));

    PseudoTerminal second;
    // The map is rewritten as a whole, so port 4 has to be listed again beside the new one. This
    // comes before the event, whose probe reads the table.
    loadMap({ { 4, firstLink }, { 20, second.slavePath() } });
    events.inject({ ComPort, Arrival });
    ASSERT_TRUE(recorder.waitForReports(2, 10s));
    EXPECT_EQ(recorder.reports()[1].ports, (UsbPortList { { 4, false }, { 20, false } }));

    // Link and terminal go before the event is injected. Port 4 stays in the map, so it is the
    // missing device that drops it from the report.
    ASSERT_EQ(::unlink(firstLink.c_str()), 0);
    first.reset();
    events.inject({ ComPort, Removal });
    ASSERT_TRUE(recorder.waitForReports(3, 10s));
    const usbtest::Report removal = recorder.reports()[2];
    EXPECT_EQ(removal.status, Removal);
    EXPECT_EQ(removal.ports, (UsbPortList { { 20, false } }));

    monitor.markPortInUse(20, true);
    ASSERT_TRUE(recorder.waitForReports(4, 10s));
    ASSERT_EQ(recorder.count(), 4u);
    // Nobody has opened the terminal: the flag comes from the mark on the kept list, not from a
    // probe.
    EXPECT_EQ(recorder.reports()[3].ports, (UsbPortList { { 20, true } }));
}

} // namespace
