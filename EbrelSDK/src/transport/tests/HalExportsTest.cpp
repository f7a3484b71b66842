// The result codes and handle rules of every export.

#include "transport/LumoraHal.h"
#include "tests/Collector.h"
#include "tests/UdpTestSupport.h"

#include <dirent.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

int threadCount()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(tasks);
    }
    return count;
}

} // namespace

TEST(HalExports, EveryHandleExportRefusesBeforeTheFirstOpen)
{
    // Each test runs in a process of its own, so no registry exists yet.
    HalHandle any = reinterpret_cast<HalHandle>(0x1234);
    HalConnection connection = nullptr;
    const uint8_t byte = 0;
    EXPECT_EQ(HAL_Start(any), 0x80000001u);
    EXPECT_EQ(HAL_Stop(any), 0x80000001u);
    EXPECT_EQ(HAL_Pause(any, true), 0x80000001u);
    EXPECT_EQ(HAL_OpenSocketConnection(any, "", 52900, nullptr, nullptr, nullptr, &connection), 0x80000001u);
    EXPECT_EQ(HAL_OpenSerialConnection(any, "COM1", 9600, 1, 0, 0, nullptr, nullptr, nullptr, &connection), 0x80000001u);
    EXPECT_EQ(HAL_CloseConnection(any, &connection), 0x80000001u);
    EXPECT_EQ(HAL_NetworkSend(any, &connection, 0, 0, 0, &byte, 1, 0), 0x80000001u);
    EXPECT_EQ(HAL_SerialSend(any, &connection, &byte, 1), 0x80000001u);
    EXPECT_EQ(HAL_SerialSetup(any, &connection, 9600), 0x80000001u);
    EXPECT_EQ(HAL_SerialHWControl(any, &connection, 1, 1), 0x80000001u);
}

TEST(HalExports, OpenAndCloseHandleRules)
{
    EXPECT_EQ(HAL_Open(nullptr), 0x80000001u);
    HalHandle first = nullptr, second = nullptr;
    ASSERT_EQ(HAL_Open(&first), 0u);
    ASSERT_EQ(HAL_Open(&second), 0u);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(HAL_Close(&second), 0u);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(HAL_Close(&second), 0x80000001u);
    EXPECT_EQ(second, nullptr);
    ASSERT_EQ(HAL_Open(&second), 0u);
    EXPECT_EQ(second, first);
}

TEST(HalExports, ZeroHandlesAndUnknownConnections)
{
    HalHandle hal = nullptr;
    ASSERT_EQ(HAL_Open(&hal), 0u);
    const uint8_t byte = 0;
    HalConnection unknown = reinterpret_cast<HalConnection>(0x5678);

    struct Case {
        const char* name;
        uint32_t result;
        uint32_t expected;
    } cases[] = {
        { "zero handle: start", HAL_Start(nullptr), 0x80000001u },
        { "zero handle: stop", HAL_Stop(nullptr), 0x80000001u },
        { "zero handle: pause", HAL_Pause(nullptr, false), 0x80000001u },
        { "null out-pointer: socket", HAL_OpenSocketConnection(hal, "", 52900, nullptr, nullptr, nullptr, nullptr), 0x80000001u },
        { "null out-pointer: serial", HAL_OpenSerialConnection(hal, "COM1", 9600, 1, 0, 0, nullptr, nullptr, nullptr, nullptr), 0x80000001u },
        { "close: null pointer", HAL_CloseConnection(hal, nullptr), 0x80000002u },
        { "network send: zero connection", HAL_NetworkSend(hal, nullptr, 0, 0, 0, &byte, 1, 0), 0x80000002u },
        { "network send: unknown", HAL_NetworkSend(hal, unknown, 0, 0, 0, &byte, 1, 0), 0x80000002u },
        { "serial send: zero connection", HAL_SerialSend(hal, nullptr, &byte, 1), 0x80000002u },
        { "serial send: unknown", HAL_SerialSend(hal, unknown, &byte, 1), 0x80000002u },
        { "setup: unknown", HAL_SerialSetup(hal, unknown, 9600), 0x80000002u },
        { "line control: unknown", HAL_SerialHWControl(hal, unknown, 1, 1), 0x80000002u },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;

    // An unregistered handle is "closed" all the same.
    EXPECT_EQ(HAL_CloseConnection(hal, &unknown), 0u);
    EXPECT_EQ(unknown, nullptr);
}

TEST(HalExports, SocketHandlesAreNotStreamHandles)
{
    HalHandle hal = nullptr;
    ASSERT_EQ(HAL_Open(&hal), 0u);
    HalConnection socket = nullptr;
    ASSERT_EQ(HAL_OpenSocketConnection(hal, "", 52900, nullptr, nullptr, nullptr, &socket), 0u);
    const uint8_t byte = 0;
    EXPECT_EQ(HAL_SerialSend(hal, socket, &byte, 1), 0x80000002u);
    EXPECT_EQ(HAL_SerialSetup(hal, socket, 9600), 0x80000002u);
    EXPECT_EQ(HAL_SerialHWControl(hal, socket, 1, 1), 0x80000002u);
    EXPECT_EQ(HAL_CloseConnection(hal, &socket), 0u);
}

TEST(HalExports, StartTwiceRunsOneThreadAndStartAfterStopRunsAgain)
{
    HalHandle hal = nullptr;
    ASSERT_EQ(HAL_Open(&hal), 0u);
    const int before = threadCount();
    ASSERT_EQ(HAL_Start(hal), 0u);
    ASSERT_EQ(HAL_Start(hal), 0u);
    EXPECT_EQ(threadCount(), before + 1);
    ASSERT_EQ(HAL_Stop(hal), 0u);
    ASSERT_EQ(HAL_Stop(hal), 0u);

    // Data flows again after a restart.
    haltest::Collector data;
    HalConnection connection = nullptr;
    ASSERT_EQ(HAL_OpenSocketConnection(hal, "", 52900, data.receiver(), nullptr, nullptr, &connection), 0u);
    ASSERT_EQ(HAL_Start(hal), 0u);
    haltest::PlainUdp peer;
    peer.sendTo("127.0.0.1", 52900, { 1 });
    EXPECT_TRUE(data.waitForReceived(1));
    EXPECT_EQ(HAL_CloseConnection(hal, &connection), 0u);
}

TEST(HalExports, StopPauseStartCyclesNeitherHangNorLoseTheIoThread)
{
    // A host that stops, pauses and starts again in quick succession (the
    // sonar library does on restart) must end with exactly one serving thread.
    HalHandle hal = nullptr;
    ASSERT_EQ(HAL_Open(&hal), 0u);
    haltest::Collector data;
    HalConnection connection = nullptr;
    ASSERT_EQ(HAL_OpenSocketConnection(hal, "", 52900, data.receiver(), nullptr, nullptr, &connection), 0u);
    ASSERT_EQ(HAL_Start(hal), 0u);
    const int withIoThread = threadCount();
    haltest::PlainUdp peer;
    for (int cycle = 0; cycle < 200; ++cycle) {
        ASSERT_EQ(HAL_Stop(hal), 0u);
        if (cycle % 2 == 0)
            ASSERT_EQ(HAL_Pause(hal, true), 0u);
        ASSERT_EQ(HAL_Start(hal), 0u);
        ASSERT_EQ(HAL_Pause(hal, false), 0u);
    }
    EXPECT_EQ(threadCount(), withIoThread);
    peer.sendTo("127.0.0.1", 52900, { 7 });
    EXPECT_TRUE(data.waitForReceived(1));
    EXPECT_EQ(HAL_CloseConnection(hal, &connection), 0u);
}
