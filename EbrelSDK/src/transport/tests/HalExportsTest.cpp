// The result codes and handle rules of every export.

#include "transport/LumoraHal.h"
#include "support/Eventually.h"
#include "tests/Collector.h"
#include "tests/UdpTestSupport.h"

#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

using namespace std::chrono_literals;

namespace {

constexpr uint32_t SocketPort = 52900;

// Threads of this process named as the HAL names its I/O thread.
int ioThreads()
{
    // Each entry of this directory is one live thread and its comm file holds the thread's name.
    // Linux keeps at most 15 characters of a name; "lumorahal-io" has 12, so it can be compared
    // whole.
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            // The entries "." and ".." are directories, not threads.
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            // A thread can end between readdir and this read; the read then fails and the thread
            // is not counted.
            if (std::getline(comm, name) && name == "lumorahal-io")
                ++count;
        }
        closedir(tasks);
    }
    return count;
}

// The HAL is process-wide: each test starts from an open HAL without an I/O
// thread or connections, and leaves it so.
class HalExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_EQ(HAL_Open(&m_hal), 0u);
        ASSERT_EQ(HAL_Stop(m_hal), 0u);
        // A stopped I/O thread ends on its own; wait for that.
        ASSERT_TRUE(testsupport::eventually([] { return ioThreads() == 0; }));
    }
    void TearDown() override
    {
        // A close sets the handle to null, so this acts only for a test that left its connection
        // open, for instance after a failed ASSERT.
        if (m_connection)
            HAL_CloseConnection(m_hal, &m_connection);
        // The stop has to come before the close, which sets m_hal to null; a stop with a null
        // handle is refused.
        HAL_Stop(m_hal);
        HAL_Close(&m_hal);
    }
    // The new handle goes into m_connection, where TearDown finds it. Tests that only check result
    // codes leave the receiver null.
    uint32_t openSocket(HalReceiveCallback onReceive = nullptr)
    {
        return HAL_OpenSocketConnection(m_hal, "", SocketPort, std::move(onReceive), nullptr, nullptr, &m_connection);
    }

    HalHandle m_hal = nullptr;
    HalConnection m_connection = nullptr;
};

} // namespace

TEST_F(HalExports, EveryHandleExportRefusesAHandleOpenDidNotGive)
{
    // The value points to no object, so an export that read through it before checking it would
    // crash here.
    HalHandle foreign = reinterpret_cast<HalHandle>(0x1234);
    HalConnection connection = nullptr;
    const uint8_t byte = 0;
    EXPECT_EQ(HAL_Start(foreign), 0x80000001u);
    EXPECT_EQ(HAL_Stop(foreign), 0x80000001u);
    EXPECT_EQ(HAL_Pause(foreign, true), 0x80000001u);
    EXPECT_EQ(HAL_OpenSocketConnection(foreign, "", SocketPort, nullptr, nullptr, nullptr, &connection), 0x80000001u);
    EXPECT_EQ(HAL_OpenSerialConnection(foreign, "COM1", 9600, 1, 0, 0, nullptr, nullptr, nullptr, &connection),
              0x80000001u);
    EXPECT_EQ(HAL_CloseConnection(foreign, &connection), 0x80000001u);
    // This connection argument is not registered either, which under a valid HAL handle gives
    // 0x80000002. Getting 0x80000001 shows that the HAL handle is checked first.
    EXPECT_EQ(HAL_NetworkSend(foreign, &connection, 0, 0, 0, &byte, 1, 0), 0x80000001u);
    EXPECT_EQ(HAL_SerialSend(foreign, &connection, &byte, 1), 0x80000001u);
    EXPECT_EQ(HAL_SerialSetup(foreign, &connection, 9600), 0x80000001u);
    EXPECT_EQ(HAL_SerialHWControl(foreign, &connection, 1, 1), 0x80000001u);
    // A refused opening must leave the caller's handle as it was.
    EXPECT_EQ(connection, nullptr);
    EXPECT_EQ(ioThreads(), 0);
}

TEST_F(HalExports, OpenAndCloseHandleRules)
{
    EXPECT_EQ(HAL_Open(nullptr), 0x80000001u);
    HalHandle first = nullptr, second = nullptr;
    ASSERT_EQ(HAL_Open(&first), 0u);
    ASSERT_EQ(HAL_Open(&second), 0u);
    EXPECT_NE(first, nullptr);
    // Opening again hands out the same handle, not a second HAL.
    EXPECT_EQ(first, second);
    EXPECT_EQ(HAL_Close(&second), 0u);
    EXPECT_EQ(second, nullptr);
    // The close before this one set the variable to null, so closing it again is refused as a bad
    // handle, while first still holds its value.
    EXPECT_EQ(HAL_Close(&second), 0x80000001u);
    EXPECT_EQ(second, nullptr);
    ASSERT_EQ(HAL_Open(&second), 0u);
    EXPECT_EQ(second, first);
}

TEST_F(HalExports, ZeroHandlesAndUnknownConnections)
{
    const uint8_t byte = 0;
    HalConnection unknown = reinterpret_cast<HalConnection>(0x5678);

    // The calls run while the array is being filled, in the order written, and the loop below only
    // compares. A bad HAL handle or a null out-pointer gives 0x80000001; a connection that is zero
    // or unknown gives 0x80000002.
    struct Case {
        const char* name;
        uint32_t result;
        uint32_t expected;
    } cases[] = {
        { "zero handle: start", HAL_Start(nullptr), 0x80000001u },
        { "zero handle: stop", HAL_Stop(nullptr), 0x80000001u },
        { "zero handle: pause", HAL_Pause(nullptr, false), 0x80000001u },
        { "null out-pointer: socket", HAL_OpenSocketConnection(m_hal, "", SocketPort, nullptr, nullptr, nullptr, nullptr), 0x80000001u },
        { "null out-pointer: serial", HAL_OpenSerialConnection(m_hal, "COM1", 9600, 1, 0, 0, nullptr, nullptr, nullptr, nullptr), 0x80000001u },
        { "close: null pointer", HAL_CloseConnection(m_hal, nullptr), 0x80000002u },
        { "network send: zero connection", HAL_NetworkSend(m_hal, nullptr, 0, 0, 0, &byte, 1, 0), 0x80000002u },
        { "network send: unknown", HAL_NetworkSend(m_hal, unknown, 0, 0, 0, &byte, 1, 0), 0x80000002u },
        { "serial send: zero connection", HAL_SerialSend(m_hal, nullptr, &byte, 1), 0x80000002u },
        { "serial send: unknown", HAL_SerialSend(m_hal, unknown, &byte, 1), 0x80000002u },
        { "setup: unknown", HAL_SerialSetup(m_hal, unknown, 9600), 0x80000002u },
        { "line control: unknown", HAL_SerialHWControl(m_hal, unknown, 1, 1), 0x80000002u },
    };
    // EXPECT lets the loop go on after a mismatch, so one run names every wrong case.
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;

    // An unregistered handle is "closed" all the same.
    EXPECT_EQ(HAL_CloseConnection(m_hal, &unknown), 0u);
    EXPECT_EQ(unknown, nullptr);
}

TEST_F(HalExports, SocketHandlesAreNotStreamHandles)
{
    ASSERT_EQ(openSocket(), 0u);
    const uint8_t byte = 0;
    // The connection is registered, yet the serial exports answer as they do for an unknown one:
    // the kind of connection counts, not just its being known.
    EXPECT_EQ(HAL_SerialSend(m_hal, m_connection, &byte, 1), 0x80000002u);
    EXPECT_EQ(HAL_SerialSetup(m_hal, m_connection, 9600), 0x80000002u);
    EXPECT_EQ(HAL_SerialHWControl(m_hal, m_connection, 1, 1), 0x80000002u);
    EXPECT_EQ(HAL_CloseConnection(m_hal, &m_connection), 0u);
}

TEST_F(HalExports, StartTwiceRunsOneThreadAndStartAfterStopRunsAgain)
{
    ASSERT_EQ(HAL_Start(m_hal), 0u);
    ASSERT_EQ(HAL_Start(m_hal), 0u);
    // The count is read without waiting, so the thread must already carry its name when HAL_Start
    // returns.
    EXPECT_EQ(ioThreads(), 1);
    ASSERT_EQ(HAL_Stop(m_hal), 0u);
    ASSERT_EQ(HAL_Stop(m_hal), 0u);
    // HAL_Stop may return before the thread has ended, so this count is polled.
    EXPECT_TRUE(testsupport::eventually([] { return ioThreads() == 0; }));

    // Data flows again after a restart.
    haltest::Collector data;
    // The connection is opened while no I/O thread runs; the start after it must pick up
    // connections that already exist.
    ASSERT_EQ(openSocket(data.receiver()), 0u);
    ASSERT_EQ(HAL_Start(m_hal), 0u);
    EXPECT_EQ(ioThreads(), 1);
    haltest::PlainUdp peer;
    peer.sendTo("127.0.0.1", SocketPort, { 1 });
    EXPECT_TRUE(data.waitForReceived(1));
    // The collector is destroyed at the end of the body, before TearDown, so the connection that
    // delivers to it is closed here.
    EXPECT_EQ(HAL_CloseConnection(m_hal, &m_connection), 0u);
}

TEST_F(HalExports, StopPauseStartCyclesNeitherHangNorLoseTheIoThread)
{
    // A host that stops, pauses and starts again in quick succession (the
    // sonar library does on restart) must end with exactly one serving thread.
    haltest::Collector data;
    ASSERT_EQ(openSocket(data.receiver()), 0u);
    ASSERT_EQ(HAL_Start(m_hal), 0u);
    haltest::PlainUdp peer;
    for (int cycle = 0; cycle < 200; ++cycle) {
        ASSERT_EQ(HAL_Stop(m_hal), 0u);
        // Even cycles pause between stop and start, odd ones do not. Cycle 0 runs stop, pause,
        // start, resume; cycle 1 runs stop, start and a resume with nothing paused. Neither waits
        // for the stopped thread to end, so a start can meet one that is still ending.
        if (cycle % 2 == 0) {
            ASSERT_EQ(HAL_Pause(m_hal, true), 0u);
        }
        ASSERT_EQ(HAL_Start(m_hal), 0u);
        ASSERT_EQ(HAL_Pause(m_hal, false), 0u);
    }
    // Taken straight after the last cycle: a leftover thread would make this 2 or more, a lost one
    // 0.
    EXPECT_EQ(ioThreads(), 1);
    // A thread that exists may still not serve, so a datagram has to get through as well.
    peer.sendTo("127.0.0.1", SocketPort, { 7 });
    EXPECT_TRUE(data.waitForReceived(1));
    EXPECT_EQ(HAL_CloseConnection(m_hal, &m_connection), 0u);
}
