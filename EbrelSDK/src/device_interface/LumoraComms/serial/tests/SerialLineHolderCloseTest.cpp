// The holder of a sonar's serial line on a pseudo-terminal, through
// LumoraHal: closing the line from another thread while a delivery of the
// line's bytes uses the line again.
#include "serial/FtdiDevInterface.h"
#include "serial/SerialFrame.h"

#include "../../tests/FinishesWithin.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace rdx {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

class NoAdapters final : public IUsbAdapterLibrary {
public:
    uint32_t Open(const std::string&, uint32_t, void**) override { return 0; }
    uint32_t IoCtrl(void*, uint32_t, uint32_t, void*) override { return 0; }
    uint32_t Close(void*) override { return 0; }
};

constexpr uint8_t kModel = 7;

Bytes statusFrame()
{
    Bytes status(SerialSonar::StatusLength, 0);
    status[0] = '@';
    status[FtdiDevInterface::ModelOffset] = kModel;
    return buildSerialFrame(status.data(), static_cast<uint32_t>(status.size()));
}

class SerialLineHolderClose : public ::testing::Test {
protected:
    testsupport::PseudoTerminal m_pty;
    testsupport::ScopedComPort m_port{5, m_pty.slavePath()};
};

// A delivery runs on LumoraHal's I/O thread with the port's callback lock
// held, and its handler sends on the same line, which takes the holder's
// device lock. A close from another thread waits for that delivery, so it
// must hold none of the line's locks while it does. The delivery is held
// until the close has begun, then sends.
TEST_F(SerialLineHolderClose, ClosingWhileADeliverySendsOnTheLineFinishes)
{
    std::promise<void> delivering;
    std::promise<void> closing;
    std::shared_future<void> closingStarted = closing.get_future().share();
    std::atomic<bool> first{true};
    std::atomic<bool> sent{false};
    std::atomic<int> kindsMade{0};
    const auto adapters = std::make_shared<NoAdapters>();
    FtdiDevInterface* holder = nullptr;
    FtdiDevInterface line(
        [&](uint8_t model, SerialSonar::MessageCallback callback) -> std::unique_ptr<SerialSonar> {
            if (model != kModel)
                return nullptr;
            ++kindsMade;
            return std::make_unique<SerialSonar>(std::move(callback), adapters);
        },
        adapters);
    holder = &line;
    line.setReceiveCallback([&](uint32_t, const uint8_t*, uint32_t) {
        if (!first.exchange(false))
            return;
        delivering.set_value();
        closingStarted.wait();
        const uint8_t ask[] = {'@', 1, 2, 3};
        holder->send(ask, sizeof ask);
        sent = true;
    });
    ASSERT_TRUE(line.configure("COM5", 5, false));

    // The first status names the model: the plain device gives way to the
    // model's kind on the same line, which delivers the next one.
    m_pty.writeToSlave(statusFrame());
    ASSERT_TRUE(testsupport::eventually([&] { return line.switchesDone() == 1; }));
    ASSERT_TRUE(line.identified());
    ASSERT_EQ(kindsMade.load(), 1);
    m_pty.writeToSlave(statusFrame());
    ASSERT_EQ(delivering.get_future().wait_for(30s), std::future_status::ready);

    lmr::test::finishesWithin(std::chrono::seconds(30), "closing the line during a delivery that sends on it", [&] {
        std::thread closer([&] {
            closing.set_value();
            line.close();
        });
        closer.join();
    });
    EXPECT_TRUE(sent.load());
    EXPECT_TRUE(line.hasDevice());   // closed, not destroyed: the line can open again
    EXPECT_TRUE(line.configure("COM5", 5, false));
}

// Moving the line to another port closes the first port's connection
// before the other opens, and that close waits for a delivery of it under
// way: with none of the holder's locks held. The first port's handler
// answers on the line meanwhile. (The test program has one port to lead to
// a pseudo-terminal: the other port is one that is not there.)
TEST_F(SerialLineHolderClose, MovingToAnotherPortWhileTheFirstDeliversFinishes)
{
    std::promise<void> delivering;
    std::promise<void> moving;
    std::shared_future<void> movingStarted = moving.get_future().share();
    std::atomic<bool> first{true};
    std::atomic<bool> sent{false};
    const auto adapters = std::make_shared<NoAdapters>();
    FtdiDevInterface* holder = nullptr;
    FtdiDevInterface line(
        [&](uint8_t, SerialSonar::MessageCallback callback) -> std::unique_ptr<SerialSonar> {
            return std::make_unique<SerialSonar>(std::move(callback), adapters);
        },
        adapters);
    holder = &line;
    line.setReceiveCallback([&](uint32_t, const uint8_t*, uint32_t) {
        if (!first.exchange(false))
            return;
        delivering.set_value();
        movingStarted.wait();
        const uint8_t ask[] = {'@', 1, 2, 3};
        holder->send(ask, sizeof ask);
        sent = true;
    });
    ASSERT_TRUE(line.configure("COM5", 5, false));
    m_pty.writeToSlave(statusFrame());
    ASSERT_TRUE(testsupport::eventually([&] { return line.switchesDone() == 1; }));
    ASSERT_TRUE(line.identified());
    m_pty.writeToSlave(statusFrame());
    ASSERT_EQ(delivering.get_future().wait_for(30s), std::future_status::ready);

    bool moved = false;
    lmr::test::finishesWithin(std::chrono::seconds(30), "moving the line while the first port delivers", [&] {
        std::thread mover([&] {
            moving.set_value();
            moved = line.configure("COM6", 6, false);
        });
        mover.join();
    });
    EXPECT_FALSE(moved);   // no such port
    EXPECT_TRUE(sent.load());
    // The first port was let go of: it opens again.
    EXPECT_TRUE(line.configure("COM5", 5, false));
}

} // namespace
} // namespace rdx
