// Baud rate 0 turns a serial opening into a named pipe.

#include "transport/LumoraHal.h"
#include "support/ScopedEnv.h"
#include "tests/Collector.h"
#include "tests/LogRecorder.h"

#include <gtest/gtest.h>

using haltest::Collector;

TEST(PipeConnection, BaudZeroOpensAServerAndAClientThatExchangeThroughTheExports)
{
    // Declared before env, so the variable is restored before the directory is removed. A
    // directory per test keeps pipes of other runs out of sight.
    testsupport::TempDir runtime;
    testsupport::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    HalHandle hal = nullptr;
    ASSERT_EQ(HAL_Open(&hal), 0u);
    ASSERT_EQ(HAL_Start(hal), 0u);

    Collector serverData, clientData, serverWritten;
    HalConnection server = nullptr, client = nullptr;
    // The number after the baud rate picks the side: 0 opens the server here and 3 the client. The
    // server comes first, since a client that finds none is refused with 0x80000003.
    ASSERT_EQ(HAL_OpenSerialConnection(hal, "\\\\.\\pipe\\halvorn-test", 0, 0, 0, 0, serverData.receiver(),
                                       serverWritten.notifier(), nullptr, &server),
              0u);
    ASSERT_EQ(HAL_OpenSerialConnection(hal, "\\\\.\\pipe\\halvorn-test", 0, 3, 0, 0, clientData.receiver(), nullptr,
                                       nullptr, &client),
              0u);

    const std::vector<uint8_t> hello { 'h', 'i' };
    ASSERT_EQ(HAL_SerialSend(hal, client, hello.data(), 2), 0u);
    ASSERT_TRUE(serverData.waitForReceived(1));
    // The receiver is told the number its own side was opened with, not the sender's: 0 at the
    // server, 3 at the client.
    EXPECT_EQ(serverData.received().front().id, 0u);
    EXPECT_EQ(serverData.receivedBytes(), hello);

    ASSERT_EQ(HAL_SerialSend(hal, server, hello.data(), 2), 0u);
    ASSERT_TRUE(clientData.waitForReceived(1));
    EXPECT_EQ(clientData.received().front().id, 3u);
    ASSERT_TRUE(serverWritten.waitForNotified(1));
    // The notifier reports the bytes written, 2 for "hi", and only the server was given one.
    EXPECT_EQ(serverWritten.notified().front(), 2u);

    // A pipe has no line settings.
    EXPECT_EQ(HAL_SerialSetup(hal, server, 9600), 0x80000005u);
    EXPECT_EQ(HAL_SerialHWControl(hal, server, 1, 1), 0x80000005u);

    EXPECT_EQ(HAL_CloseConnection(hal, &client), 0u);
    EXPECT_EQ(HAL_CloseConnection(hal, &server), 0u);
}

TEST(PipeConnection, ClientWithoutServerIsReportedMissing)
{
    testsupport::TempDir runtime;
    testsupport::ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    HalHandle hal = nullptr;
    ASSERT_EQ(HAL_Open(&hal), 0u);
    HalConnection client = nullptr;
    // In place before the opening, so that it catches the failure record.
    haltest::LogRecorder log;
    EXPECT_EQ(HAL_OpenSerialConnection(hal, "\\\\.\\pipe\\nobody", 0, 3, 0, 0, nullptr, nullptr, nullptr, &client),
              0x80000003u);
    EXPECT_EQ(client, nullptr);
    // Comparing the whole list also shows that the failure is logged once. Error 2 is ENOENT, as
    // the fresh directory holds no such pipe.
    EXPECT_EQ(log.messages(logger::Severity::error),
              (std::vector<std::string> { "error : Serial port open() failed...ComPort Name=\\\\.\\pipe\\nobody, "
                                          "e=No such file or directory. Error Code =2" }));
}
