#pragma once
// What the serial-sonar tests share: the messages a sonar object hands on,
// a clock the test moves by hand, a sonar object on the line to the
// simulator, and the bytes of a message picked apart.

#include "SerialSonarSim.h"
#include "serial/SerialFrame.h"
#include "serial/ThreadedSerialSonar.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace serialsim {

// What the sonar object would get from the line.
class Delivered {
public:
    rdx::SerialSonar::MessageCallback callback()
    {
        return [this](uint32_t, const uint8_t* message, uint32_t length) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_messages.emplace_back(message, message + length);
            }
            m_arrived.notify_all();
        };
    }
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::seconds(30), [&] { return m_messages.size() >= count; });
    }
    std::vector<Bytes> messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages.size();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Bytes> m_messages;
};

// Steady time in nanoseconds, moved only by the test.
struct TestClock {
    explicit TestClock(int64_t startNs) : now(startNs) {}
    std::atomic<int64_t> now;
    void advanceMs(int64_t ms) { now += ms * 1000000; }
    rdx::ThreadedSerialSonar::Clock clock()
    {
        return [this] { return now.load(); };
    }
};

// A sonar object of one kind on a COM port whose line leads to the simulator,
// on a test clock.
template <typename Sonar>
class SonarOnTheLine : public ::testing::Test {
protected:
    SonarOnTheLine(int32_t port, int64_t clockStart) : comPort(port, pty.slavePath()), clock(clockStart) {}
    void send(const Bytes& m) { sonar->sendMessage(m.data(), static_cast<uint32_t>(m.size())); }

    testsupport::PseudoTerminal pty;
    testsupport::ScopedComPort comPort;
    SerialSonarSim sim{pty.masterFd()};
    TestClock clock;
    Delivered delivered;
    std::unique_ptr<Sonar> sonar = std::make_unique<Sonar>(delivered.callback(), nullptr, clock.clock());
};

// Little-endian words of a message.
inline uint16_t u16(const Bytes& m, size_t at) { return static_cast<uint16_t>(m[at] | (m[at + 1] << 8)); }
inline uint32_t u32(const Bytes& m, size_t at)
{
    return m[at] | (m[at + 1] << 8) | (m[at + 2] << 16) | (static_cast<uint32_t>(m[at + 3]) << 24);
}

// A message of a type, length bytes long, the rest filled.
inline Bytes typed(uint8_t type, size_t length, uint8_t fill)
{
    Bytes m(length, fill);
    m[0] = type;
    return m;
}

// The types of the messages from one on.
inline std::vector<uint8_t> types(const std::vector<Bytes>& messages, size_t from = 0)
{
    std::vector<uint8_t> out;
    for (size_t i = from; i < messages.size(); ++i)
        out.push_back(messages[i][0]);
    return out;
}

// Image fragments (0xDC) whose CRC field is 0 are taken whole, even when
// they hold bytes that look like a frame; a zero CRC on any other type, or a
// wrong one on a fragment, still drops the frame.
inline void expectZeroCrcFragmentsTaken(SerialSonarSim& sim, Delivered& delivered)
{
    const size_t before = delivered.count();
    const Bytes inner = rdx::buildSerialFrame(typed(0x45, 12, 7).data(), 12);
    Bytes first = typed(0xDC, 40, 0x11);
    // Appended a byte at a time: GCC 12 at -O3 takes the range insert for a
    // copy past the 40 bytes it knows of (a false -Warray-bounds).
    for (const uint8_t byte : inner)
        first.push_back(byte);
    const Bytes other = typed(0x44, 20, 0x22);
    const Bytes wrong = typed(0xDC, 24, 0x33);
    const Bytes checked = typed(0xDC, 30, 0x44);
    sim.sendRaw(rdx::buildSerialFrame(first.data(), static_cast<uint32_t>(first.size()), 0));
    sim.sendRaw(rdx::buildSerialFrame(other.data(), static_cast<uint32_t>(other.size()), 0));
    sim.sendRaw(rdx::buildSerialFrame(wrong.data(), static_cast<uint32_t>(wrong.size()), 0x1234));
    sim.sendFrame(checked);
    ASSERT_TRUE(delivered.waitFor(before + 2));
    const auto got = delivered.messages();
    ASSERT_EQ(got.size(), before + 2);
    EXPECT_EQ(got[before], first);
    EXPECT_EQ(got[before + 1], checked);
}

} // namespace serialsim
