/*
 * Drives the exported start and stop functions with pseudo-terminals as the serial devices. The
 * monitor and the COM table belong to the whole process, so each test sets up the table it needs
 * and stops the monitor at its end. A ReportRecorder receives the reports; its answer true ends
 * the initial series, false asks for another.
 */
#include "ReportRecorder.h"
#include "rdx/ComPortMap.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedEnv.h"
#include "transport/LumoraHal.h"
#include "usb/PortInUse.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace std::chrono_literals;
using usbtest::Report;
using usbtest::ReportRecorder;

namespace {

// The exported monitor watches udev; in a container no device events come,
// so what it reports here are its initial reports and the HAL's port changes.
TEST(UsbMonitorExportsTest, ReportsTheMappedPortsAtTheDefaultPaceAndStopsCleanly)
{
    testsupport::PseudoTerminal terminal;
    rdx::ComPortMap::instance().setTable({ { 5, terminal.slavePath() } });

    // Accepting report 0 ends the initial series, so the second report can come from the mark
    // below and not from another attempt.
    ReportRecorder first([](std::size_t index) { return index == 0; });
    const auto started = std::chrono::steady_clock::now();
    HAL_StartMonitorUsbDevice(first.callback());
    ASSERT_TRUE(first.waitForReports(1, 10s));
    Report initial = first.reports()[0];
    // The monitor waits one full interval before its first report too.
    EXPECT_GE(initial.at - started, 1000ms);
    EXPECT_EQ(initial.type, ComPort);
    EXPECT_EQ(initial.status, Arrival);
    EXPECT_EQ(initial.ports, (UsbPortList { { 5, false } }));

    rdx::markPortInUse(5, true);
    ASSERT_TRUE(first.waitForReports(2, 10s));
    ASSERT_EQ(first.count(), 2u);
    const Report marked = first.reports()[1];
    EXPECT_EQ(marked.type, UsbDevice);
    EXPECT_EQ(marked.status, InUseChanged);
    EXPECT_EQ(marked.ports, (UsbPortList { { 5, true } }));

    HAL_StopMonitorUsbDevice();
    // The stop has discarded the callback, so this mark queues nothing and the count stays at 2.
    rdx::markPortInUse(5, false);
    EXPECT_EQ(first.count(), 2u);

    // Declining report 0 and accepting report 1 makes the series two reports long, and the gap
    // between them shows the pace.
    ReportRecorder second([](std::size_t index) { return index == 1; });
    HAL_StartMonitorUsbDevice(second.callback());
    ASSERT_TRUE(second.waitForReports(2, 10s));
    const std::vector<Report> again = second.reports();
    EXPECT_GE(again[1].at - again[0].at, 1000ms);
    // The mark from the first run does not last: the new probe can open the terminal and lists
    // port 5 as free.
    EXPECT_EQ(again[1].ports, (UsbPortList { { 5, false } }));
    HAL_StopMonitorUsbDevice();
    EXPECT_EQ(first.count(), 2u);
}

// The COM table a user edits while the program runs: the next probe of the
// port list reads it again and reports the port it now names.
TEST(UsbMonitorExportsTest, AnEditedComTableCountsAtTheNextProbe)
{
    testsupport::TempDir dir;
    testsupport::ScopedEnv mapFile("HALVORN_COMPORT_MAP", dir.file("comports.conf"));
    testsupport::PseudoTerminal first;
    testsupport::PseudoTerminal added;
    std::ofstream(dir.file("comports.conf")) << "COM5=" << first.slavePath() << "\n";
    // Replaces whatever table an earlier test left in the process.
    rdx::ComPortMap::instance().reload();   // as the program reads it at start

    ReportRecorder before(ReportRecorder::Answer([](std::size_t) { return true; }));
    HAL_StartMonitorUsbDevice(before.callback());
    ASSERT_TRUE(before.waitForReports(1, 10s));
    EXPECT_EQ(before.reports()[0].ports, (UsbPortList { { 5, false } }));
    HAL_StopMonitorUsbDevice();

    // No reload() follows this time, so the probe itself has to pick up the new line.
    std::ofstream(dir.file("comports.conf")) << "COM5=" << first.slavePath() << "\nCOM6=" << added.slavePath() << "\n";
    ReportRecorder after(ReportRecorder::Answer([](std::size_t) { return true; }));
    HAL_StartMonitorUsbDevice(after.callback());
    ASSERT_TRUE(after.waitForReports(1, 10s));
    EXPECT_EQ(after.reports()[0].ports, (UsbPortList { { 5, false }, { 6, false } }));
    // The lookup shows that the probe renewed the shared table and not just its own list.
    EXPECT_EQ(rdx::ComPortMap::instance().devicePath("COM6"), added.slavePath());
    HAL_StopMonitorUsbDevice();
}

TEST(UsbMonitorExportsTest, StopBeforeAStartAndStopTwiceAreHarmless)
{
    // No thread is joinable here or at the second stop below, so both return at once.
    HAL_StopMonitorUsbDevice();
    ReportRecorder recorder(ReportRecorder::Answer([](std::size_t) { return true; }));
    rdx::ComPortMap::instance().setTable({});
    HAL_StartMonitorUsbDevice(recorder.callback());
    ASSERT_TRUE(recorder.waitForReports(1, 10s));
    // With no port mapped the report is still made, with an empty list.
    EXPECT_TRUE(recorder.reports()[0].ports.empty());
    HAL_StopMonitorUsbDevice();
    HAL_StopMonitorUsbDevice();
}

} // namespace
