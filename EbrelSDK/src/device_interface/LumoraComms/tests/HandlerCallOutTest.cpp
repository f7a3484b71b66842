// The host's handler may call any export from inside a report: reports go
// out with no library lock held, on every path.
#include "FinishesWithin.h"
#include "NetworkFixture.h"

#include "firmware/FirmwareProgrammer.h"
#include "sonar/SonarFirmware.h"

#include <atomic>
#include <functional>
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

} // namespace
} // namespace lmr::test
