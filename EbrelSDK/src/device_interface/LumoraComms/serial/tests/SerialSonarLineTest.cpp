// A serial sonar's line on a pseudo-terminal, through LumoraHal: closing the
// line while LumoraHal delivers its bytes.
#include "serial/SerialFrame.h"
#include "serial/SerialSonar.h"

#include "../../tests/FinishesWithin.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace rdx {
namespace {

using Bytes = std::vector<uint8_t>;

class NoAdapters final : public IUsbAdapterLibrary {
public:
    uint32_t Open(const std::string&, uint32_t, void**) override { return 0; }
    uint32_t IoCtrl(void*, uint32_t, uint32_t, void*) override { return 0; }
    uint32_t Close(void*) override { return 0; }
};

class SerialSonarLine : public ::testing::Test {
protected:
    testsupport::PseudoTerminal m_pty;
    testsupport::ScopedComPort m_port{5, m_pty.slavePath()};
};

// The delivery of a status runs on LumoraHal's I/O thread with the
// connection's callback lock held, and its handling answers on the same
// line (the port lock). A close from another thread waits for that
// delivery, so it must not hold the port lock while it does. The delivery
// is held until the close has begun, then answers.
TEST_F(SerialSonarLine, ClosingWhileADeliveryAnswersOnTheLineFinishes)
{
    std::promise<void> delivering;
    std::promise<void> closing;
    std::shared_future<void> closingStarted = closing.get_future().share();
    std::atomic<bool> first{true};
    std::atomic<int> answered{-1};
    SerialSonar* line = nullptr;
    const Bytes answer{'A', 'C', 'K'};
    SerialSonar sonar(
        [&](uint32_t, const uint8_t*, uint32_t) {
            if (!first.exchange(false))
                return;
            delivering.set_value();
            closingStarted.wait();
            answered = line->writeRaw(answer.data(), static_cast<uint32_t>(answer.size()));
        },
        std::make_shared<NoAdapters>());
    line = &sonar;
    ASSERT_TRUE(sonar.openPort("COM5", 5, SerialSonar::InitialBaud));
    ASSERT_TRUE(sonar.connected());

    Bytes status(SerialSonar::StatusLength, 0);
    status[0] = '@';
    m_pty.writeToSlave(buildSerialFrame(status.data(), static_cast<uint32_t>(status.size())));
    delivering.get_future().wait();

    lmr::test::finishesWithin(std::chrono::seconds(30), "closing the line during a delivery", [&] {
        std::thread closer([&] {
            closing.set_value();
            sonar.closePort();
        });
        closer.join();
    });
    EXPECT_FALSE(sonar.connected());
    // Answered before the close took the line (3 bytes sent) or after (nothing sent).
    EXPECT_TRUE(answered == 3 || answered == 0) << answered;
}

} // namespace
} // namespace rdx
