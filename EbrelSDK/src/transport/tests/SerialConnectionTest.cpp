// Serial connections through the HAL exports, on pseudo-terminal pairs.

#include "transport/LumoraHal.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedEnv.h"
#include "tests/Collector.h"
#include "tests/LineSpeedProbe.h"
#include "tests/LogRecorder.h"
#include "tests/RefusedLineSpeed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using haltest::Collector;
using testsupport::PseudoTerminal;

namespace {

// The port table is read once per process, so it names fixed links, and each
// test points them at its own pseudo-terminals.
const testsupport::TempDir& portLinks()
{
    static const testsupport::TempDir dir;
    static const bool written = [] {
        std::ofstream map(dir.file("comports.conf"));
        map << "COM5=" << dir.file("com5") << "\nCOM12=" << dir.file("com12") << "\n";
        return map.good();
    }();
    (void)written;
    return dir;
}

void pointLink(const std::string& link, const std::string& target)
{
    ::unlink(link.c_str());
    if (::symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot link " + link);
}

class SerialConnection : public ::testing::Test {
protected:
    SerialConnection()
        : m_mapEnv("HALVORN_COMPORT_MAP", portLinks().file("comports.conf"))
    {
    }
    void SetUp() override
    {
        pointLink(portLinks().file("com5"), m_pty.slavePath());
        pointLink(portLinks().file("com12"), m_other.slavePath());
        ASSERT_EQ(HAL_Open(&m_hal), 0u);
        ASSERT_EQ(HAL_Start(m_hal), 0u);
    }
    void TearDown() override
    {
        if (m_connection)
            HAL_CloseConnection(m_hal, &m_connection);
        ::unlink(portLinks().file("com5").c_str());
        ::unlink(portLinks().file("com12").c_str());
    }
    uint32_t open(const char* name, uint32_t baud = 115200, int32_t id = 5)
    {
        return HAL_OpenSerialConnection(m_hal, name, baud, id, 0, 0, m_data.receiver(), m_written.notifier(),
                                        m_errors.notifier(), &m_connection);
    }

    testsupport::ScopedEnv m_mapEnv;
    PseudoTerminal m_pty, m_other;
    HalHandle m_hal = nullptr;
    HalConnection m_connection = nullptr;
    Collector m_data, m_written, m_errors;
};

} // namespace

TEST_F(SerialConnection, OpensAfterOneSecondAndDeliversBytesWithThePortNumber)
{
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(open("COM5"), 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1s);
    ASSERT_NE(m_connection, nullptr);
    m_pty.writeToSlave({ 'p', 'i', 'n', 'g' });
    ASSERT_TRUE(m_data.waitForReceived(1));
    EXPECT_EQ(m_data.received().front().id, 5u);
    EXPECT_EQ(m_data.received().front().bufferSize, 4096u);
    EXPECT_EQ(m_data.receivedBytes(), (std::vector<uint8_t> { 'p', 'i', 'n', 'g' }));
}

TEST_F(SerialConnection, DeviceNameAndLongFormNameOpenTheSamePort)
{
    ASSERT_EQ(open("\\\\.\\COM12", 9600, 12), 0u);
    m_other.writeToSlave({ 1 });
    ASSERT_TRUE(m_data.waitForReceived(1));
    EXPECT_EQ(m_data.received().front().id, 12u);
    ASSERT_EQ(HAL_CloseConnection(m_hal, &m_connection), 0u);
    ASSERT_EQ(open(m_pty.slavePath().c_str(), 9600, 7), 0u);
}

TEST_F(SerialConnection, WritesGoOutInChunksOf4096)
{
    ASSERT_EQ(open("COM5"), 0u);
    std::vector<uint8_t> data(10000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i % 251);
    ASSERT_EQ(HAL_SerialSend(m_hal, m_connection, data.data(), static_cast<uint32_t>(data.size())), 0u);
    EXPECT_EQ(m_pty.readFromSlave(data.size(), 5s), data);
    ASSERT_TRUE(m_written.waitForNotified(3));
    EXPECT_EQ(m_written.notified(), (std::vector<uint32_t> { 4096, 4096, 1808 }));
}

// More than the pseudo-terminal holds: the port's writes stay under way
// until the other side reads.
std::vector<uint8_t> moreThanTheLineHolds()
{
    std::vector<uint8_t> bytes(256 * 1024);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i % 253);
    return bytes;
}

TEST_F(SerialConnection, ARateChangeWaitsForTheBytesWrittenBeforeItAndDropsNone)
{
    ASSERT_EQ(open("COM5"), 0u);
    const std::vector<uint8_t> before = moreThanTheLineHolds();
    const std::vector<uint8_t> after { 'n', 'e', 'w' };
    ASSERT_EQ(HAL_SerialSend(m_hal, m_connection, before.data(), static_cast<uint32_t>(before.size())), 0u);
    // The other side reads while the change waits; the first byte leaves
    // long before the last, at the old rate.
    std::vector<uint8_t> read;
    int rateAtFirst = 0;
    std::thread reader([&] {
        read = m_pty.readFromSlave(1, 30s);
        rateAtFirst = haltest::lineSpeed(m_pty.slavePath());
        const auto rest = m_pty.readFromSlave(before.size() - read.size(), 30s);
        read.insert(read.end(), rest.begin(), rest.end());
    });
    const uint32_t setup = HAL_SerialSetup(m_hal, m_connection, 9600);
    reader.join();
    EXPECT_EQ(setup, 0u);
    EXPECT_EQ(rateAtFirst, 115200);
    EXPECT_EQ(read, before);
    // The answer came once the rate was in use.
    EXPECT_EQ(haltest::lineSpeed(m_pty.slavePath()), 9600);
    ASSERT_EQ(HAL_SerialSend(m_hal, m_connection, after.data(), static_cast<uint32_t>(after.size())), 0u);
    EXPECT_EQ(m_pty.readFromSlave(after.size(), 10s), after);
    EXPECT_TRUE(m_errors.notified().empty());
}

// Bytes that never leave (nobody reads the line) hold a rate change back:
// after their wire time twice over and two seconds it is withdrawn and told
// as not made, and the bytes written after it still go out.
TEST_F(SerialConnection, ARateChangeHeldBackByBytesThatNeverLeaveIsToldAsNotMade)
{
    // Fast, so that the bound on the wait is a few seconds.
    ASSERT_EQ(open("COM5", 4000000), 0u);
    const std::vector<uint8_t> before = moreThanTheLineHolds();
    const std::vector<uint8_t> after { 'o', 'l', 'd' };
    ASSERT_EQ(HAL_SerialSend(m_hal, m_connection, before.data(), static_cast<uint32_t>(before.size())), 0u);
    EXPECT_NE(HAL_SerialSetup(m_hal, m_connection, 9600), 0u);
    ASSERT_EQ(HAL_SerialSend(m_hal, m_connection, after.data(), static_cast<uint32_t>(after.size())), 0u);
    std::vector<uint8_t> expected = before;
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(m_pty.readFromSlave(expected.size(), 10s), expected);
    EXPECT_EQ(haltest::lineSpeed(m_pty.slavePath()), 4000000);
    EXPECT_TRUE(m_errors.notified().empty());
}

// Whether the transport's I/O thread is running, by the name it is given.
bool ioThreadRunning()
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return false;
    bool found = false;
    while (const dirent* task = ::readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "lumorahal-io")
            found = true;
    }
    ::closedir(tasks);
    return found;
}

// Stops the transport's I/O thread and starts a new one: on it, setting a
// line's speed fails as with a driver that refuses the rate, or, once more,
// works. The earlier thread has ended before the start, so the start makes
// the new one.
bool restartIoThread(HalHandle hal, bool refusingLineSpeed)
{
    if (HAL_Stop(hal) != 0 || !testsupport::eventually([] { return !ioThreadRunning(); }))
        return false;
    uint32_t started = 1;
    if (!refusingLineSpeed)
        started = HAL_Start(hal);
    else if (!haltest::runWithLineSpeedRefused([&] { started = HAL_Start(hal); }))
        return false;
    return started == 0 && testsupport::eventually(ioThreadRunning);
}

// A rate change behind queued output is made on the port's I/O thread; a
// driver refusing it there gives the caller its failure as the call's
// result, not a success followed by an error report.
TEST_F(SerialConnection, ARateRefusedOnTheIoThreadIsTheCallsFailure)
{
    ASSERT_EQ(open("COM5"), 0u);
    ASSERT_TRUE(restartIoThread(m_hal, true));
    struct Restore {
        HalHandle hal;
        ~Restore() { EXPECT_TRUE(restartIoThread(hal, false)); }
    } restore { m_hal };

    const std::vector<uint8_t> before = moreThanTheLineHolds();
    const std::vector<uint8_t> after { 'o', 'l', 'd' };
    ASSERT_EQ(HAL_SerialSend(m_hal, m_connection, before.data(), static_cast<uint32_t>(before.size())), 0u);
    std::vector<uint8_t> read;
    std::thread reader([&] { read = m_pty.readFromSlave(before.size(), 30s); });
    const uint32_t setup = HAL_SerialSetup(m_hal, m_connection, 9600);
    reader.join();
    EXPECT_EQ(setup, 0x80000005u);
    EXPECT_EQ(read, before);
    EXPECT_EQ(haltest::lineSpeed(m_pty.slavePath()), 115200);
    // The port goes on at its old rate, and nothing else was told.
    ASSERT_EQ(HAL_SerialSend(m_hal, m_connection, after.data(), static_cast<uint32_t>(after.size())), 0u);
    EXPECT_EQ(m_pty.readFromSlave(after.size(), 10s), after);
    EXPECT_TRUE(m_errors.notified().empty());
}

TEST_F(SerialConnection, PauseDropsTheNextChunkAndResumeStartsANewRead)
{
    ASSERT_EQ(open("COM5"), 0u);
    ASSERT_EQ(HAL_Pause(m_hal, true), 0u);
    m_pty.writeToSlave({ 'x' });
    EXPECT_FALSE(m_data.waitForReceived(1, 300ms));
    ASSERT_EQ(HAL_Pause(m_hal, false), 0u);
    ASSERT_EQ(HAL_Pause(m_hal, false), 0u);   // a second resume starts no second read
    m_pty.writeToSlave({ 'y' });
    ASSERT_TRUE(m_data.waitForReceived(1));
    EXPECT_EQ(m_data.receivedBytes(), (std::vector<uint8_t> { 'y' }));
    EXPECT_TRUE(m_errors.notified().empty());
}

TEST_F(SerialConnection, BusyPortIsRetriedForThreeSecondsThenReportedInUse)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const int fd = ::open(m_pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
        ::flock(fd, LOCK_EX);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        ::pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    haltest::LogRecorder log;
    testing::internal::CaptureStdout();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(open("COM5"), 0x80000004u);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    const std::string out = testing::internal::GetCapturedStdout();
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);

    EXPECT_GE(elapsed, 3s);
    EXPECT_EQ(m_connection, nullptr);
    const std::string line = "error : Serial port open() failed...ComPort Name=COM5, e=Device or resource busy. Error Code =16";
    EXPECT_EQ(log.messages(logger::Severity::error), (std::vector<std::string> { line, line, line }));
    EXPECT_EQ(out, "");
}

TEST_F(SerialConnection, MissingPortIsReportedOnceWithItsLine)
{
    haltest::LogRecorder log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(open("COM77"), 0x80000003u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.messages(logger::Severity::error),
              (std::vector<std::string> {
                  "error : Serial port open() failed...ComPort Name=COM77, e=No such file or directory. Error Code =2" }));
    EXPECT_EQ(m_connection, nullptr);
}

// A host that set up no logging: the transport's failure record reaches the
// host's standard output through the logging library's own output, and
// nothing goes to its standard error.
TEST_F(SerialConnection, WithoutLoggingAMissingPortIsToldOnStandardOutput)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(open("COM77"), 0x80000003u);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("[error]"), std::string::npos) << printed;
    EXPECT_NE(printed.find("COM77"), std::string::npos) << printed;
    EXPECT_EQ(m_connection, nullptr);
}

TEST_F(SerialConnection, NonTerminalPathsAreNotOpened)
{
    haltest::LogRecorder log;
    EXPECT_EQ(open("/dev/null"), 0x80000003u);
    EXPECT_EQ(open("/etc/passwd"), 0x80000003u);
    EXPECT_EQ(log.messages(logger::Severity::error).size(), 2u);
}

TEST_F(SerialConnection, SetupAndLineControlResults)
{
    ASSERT_EQ(open("COM5"), 0u);
    EXPECT_EQ(HAL_SerialSetup(m_hal, m_connection, 250000), 0u);   // any rate, not only the standard ones
    EXPECT_EQ(HAL_SerialSetup(m_hal, m_connection, 0), 0x80000005u);
    EXPECT_EQ(HAL_SerialHWControl(m_hal, m_connection, 0, 1), 0x80000005u);   // RTS not selected
    EXPECT_EQ(HAL_SerialHWControl(m_hal, m_connection, 1, 2), 0u);             // handshake
    EXPECT_EQ(HAL_SerialHWControl(m_hal, m_connection, 1, 9), 0x80000005u);    // no such mode
    // Reception still works after the purge of a setup.
    m_pty.writeToSlave({ 3 });
    EXPECT_TRUE(m_data.waitForReceived(1));
}

TEST_F(SerialConnection, RefusedBaudRateFailsTheOpeningAndLeavesThePortFree)
{
    haltest::LogRecorder log;
    uint32_t result = 0;
    ASSERT_TRUE(haltest::runWithLineSpeedRefused([&] { result = open("COM5", 250000); }));
    EXPECT_EQ(result, 0x80000005u);
    EXPECT_EQ(m_connection, nullptr);
    EXPECT_EQ(log.messages(logger::Severity::error),
              (std::vector<std::string> { "error : Serial port baud rate refused...ComPort Name=COM5, baud=250000" }));

    // The refused port was closed again: it opens at once and reads.
    ASSERT_EQ(open("COM5"), 0u);
    m_pty.writeToSlave({ 'x' });
    ASSERT_TRUE(m_data.waitForReceived(1));
    EXPECT_EQ(m_data.receivedBytes(), (std::vector<uint8_t> { 'x' }));
}

TEST_F(SerialConnection, ClosedPortCallsNoCallbackAndCanBeOpenedAgainAtOnce)
{
    ASSERT_EQ(open("COM5"), 0u);
    ASSERT_EQ(HAL_CloseConnection(m_hal, &m_connection), 0u);
    EXPECT_EQ(m_connection, nullptr);
    m_pty.writeToSlave({ 1 });
    EXPECT_FALSE(m_data.waitForReceived(1, 300ms));
    EXPECT_TRUE(m_errors.notified().empty());
    EXPECT_EQ(open("COM5"), 0u);   // the exclusive lock went with the close
}

TEST_F(SerialConnection, HangUpOfTheDeviceSideIsReportedOnce)
{
    ASSERT_EQ(open("COM5"), 0u);
    m_pty.writeToSlave({ 1 });
    ASSERT_TRUE(m_data.waitForReceived(1));
    m_pty.closeMaster();
    ASSERT_TRUE(m_errors.waitForNotified(1));
    EXPECT_FALSE(m_errors.waitForNotified(2, 200ms));
}
