// The host's handler may call any export from inside a report: reports go
// out with no library lock held, on every path.
#include "FinishesWithin.h"
#include "NetworkFixture.h"
#include "PingBuilders.h"

#include "firmware/FirmwareProgrammer.h"
#include "sonar/SonarFirmware.h"

#include <atomic>
#include <cctype>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <thread>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;

// The handler is a plain function; the test's answer lives here.
std::function<void(int32_t, int32_t, void*)>& answer()
{
    static std::function<void(int32_t, int32_t, void*)> fn;
    return fn;
}

void answeringHandler(int32_t type, int32_t length, void* data)
{
    HandlerRecorder::handler(type, length, data);
    if (answer())
        answer()(type, length, data);
}

class HandlerCallOut : public NetworkFixture {
protected:
    std::shared_ptr<CLmrSonar> sonar;

    void SetUp() override
    {
        NetworkFixture::SetUp();
        startWithHandler(3);   // production: programming is allowed
        network->SetHandlerFunction(&answeringHandler);
        sonar = network->GetSonar(0x1234);
        recorder().clear();
    }
    void TearDown() override
    {
        network->SetHandlerFunction(&HandlerRecorder::handler);
        answer() = nullptr;
        sonar.reset();
        NetworkFixture::TearDown();
    }

    // A programming request for a block no model has: refused at once, the
    // refusal reported on the caller's own thread.
    void programUnknownBlock() { sonar->firmware().programmer().ProgramFPGA("/nonexistent", "no such block", 0); }
};

TEST_F(HandlerCallOut, AHandlerAnsweringAProgressRecordWithAnotherProgrammingRequestReturns)
{
    std::atomic<int> depth{0};
    answer() = [&](int32_t type, int32_t, void*) {
        if (type == handler::Progress && depth.fetch_add(1) == 0)
            programUnknownBlock();
    };
    finishesWithin(20s, "a programming request from inside a progress report", [&] { programUnknownBlock(); });
    const auto reports = recorder().callsOfType(handler::Progress);
    ASSERT_EQ(reports.size(), 2u);
    for (const auto& report : reports) {
        ASSERT_EQ(report.bytes.size(), static_cast<size_t>(ProgressRecord::Length));
        EXPECT_EQ(readU16(report.bytes.data(), 2), 0x1234);
        EXPECT_EQ(readU32(report.bytes.data(), 8), static_cast<uint32_t>(progress::NoRegion));
    }
}

TEST_F(HandlerCallOut, AJobThreadReportingWhileTheHandlerProgramsTheSameSonarDoesNotDeadlock)
{
    // The handler answers every device status by asking for programming; a
    // job thread of the same sonar reports progress meanwhile.
    answer() = [&](int32_t type, int32_t, void*) {
        if (type == handler::DeviceStatus)
            programUnknownBlock();
    };
    constexpr int Rounds = 2000;
    finishesWithin(60s, "progress reports racing a handler that programs", [&] {
        std::thread job([&] {
            for (int i = 0; i < Rounds; ++i)
                sonar->ReportProgress(1, static_cast<uint32_t>(i), 0, 0, 0, 0);
        });
        const auto statusMessage = deviceStatus(0x1234, 0, 0);
        for (int i = 0; i < Rounds; ++i)
            deliver(statusMessage);
        job.join();
    });
    EXPECT_EQ(recorder().count(handler::DeviceStatus), static_cast<size_t>(Rounds));
    EXPECT_EQ(recorder().count(handler::Progress), static_cast<size_t>(2 * Rounds));
}

// A record made on each receive path, as the transport or a serial sonar's
// thread hands the network its input.
struct ReceivePath {
    const char* name;
    int32_t recordType;   // the handler record the test waits in
    bool hubHandler;
    void (*feed)(CLumoraNetwork& network, FakeTransport& transport);
};

std::ostream& operator<<(std::ostream& os, const ReceivePath& path) { return os << path.name; }

class HandlerWaitingForTheHost : public HandlerCallOut, public ::testing::WithParamInterface<ReceivePath> {};

// A host's handler may hand work to a thread of its own and wait for it. No
// library lock is held around the handler on any receive path, so an export
// on that other thread that waits for routing to pause (a deletion, which
// waits for the receive lock) completes while the handler waits.
TEST_P(HandlerWaitingForTheHost, AnExportThatWaitsForRoutingCompletesWhileTheHandlerWaitsForIt)
{
    const ReceivePath& path = GetParam();
    if (path.hubHandler)
        network->SetHubHandlerFunction(&answeringHandler);
    ASSERT_TRUE(network->GetSonar(0x4321));
    ASSERT_TRUE(network->GetHub(0x77));
    std::atomic<int> waits{0};
    std::atomic<bool> lockHeld{false};
    std::atomic<bool> completedInTime{false};
    std::atomic<int> sonarsDeleted{-1};
    std::atomic<int> hubsDeleted{-1};
    // Outlives the handler: had the deletion hung, it must finish once the
    // routing pass ends instead of holding the handler in the future's end.
    std::future<void> deleting;
    answer() = [&](int32_t type, int32_t, void*) {
        lockHeld = lockHeld || lockorder::holdsLock();
        if (type != path.recordType || waits.fetch_add(1) != 0)
            return;
        deleting = std::async(std::launch::async, [&] {
            sonarsDeleted = network->DeleteSonar(0x4321);
            hubsDeleted = network->DeleteHub(0x77);
        });
        completedInTime = deleting.wait_for(20s) == std::future_status::ready;
    };
    finishesWithin(60s, path.name, [&] { path.feed(*network, transport()); });
    if (deleting.valid())
        deleting.wait();
    network->SetHubHandlerFunction(nullptr);

    EXPECT_EQ(waits.load(), 1) << "the record reached the handler once";
    EXPECT_FALSE(lockHeld.load()) << "the handler ran under a library lock";
    EXPECT_TRUE(completedInTime.load()) << "the deletion waited for the handler's own routing pass";
    EXPECT_EQ(sonarsDeleted.load(), 1);
    EXPECT_EQ(hubsDeleted.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ReceivePaths, HandlerWaitingForTheHost,
    ::testing::Values(
        ReceivePath{"a sonar's status datagram", handler::SonarStatus, false,
                    [](CLumoraNetwork&, FakeTransport& transport) {
                        transport.deliverToSonarSocket(status(StatusFields{}));
                    }},
        ReceivePath{"a ping's tail", handler::PingTail, false,
                    [](CLumoraNetwork&, FakeTransport& transport) {
                        const HeadFields head;
                        transport.deliverToSonarSocket(pingHead(head));
                        for (uint16_t line = head.firstLine; line < head.endLine; ++line)
                            transport.deliverToSonarSocket(pingLine(head.id, head.pingId, line, head.beams));
                        transport.deliverToSonarSocket(pingTail(head.id, head.pingId));
                    }},
        ReceivePath{"a hub's datagram", handler::HubDatagram, true,
                    [](CLumoraNetwork&, FakeTransport& transport) {
                        transport.deliverToHubSocket(message(0xA0, 0x77, 16));
                    }},
        ReceivePath{"a serial sonar's status from its line", handler::SonarStatus, false,
                    [](CLumoraNetwork& network, FakeTransport&) {
                        const auto serialStatus = status(StatusFields{});
                        network.OnPortData(5, serialStatus.data(), static_cast<uint32_t>(serialStatus.size()));
                    }}),
    [](const ::testing::TestParamInfo<ReceivePath>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

} // namespace
} // namespace lmr::test
