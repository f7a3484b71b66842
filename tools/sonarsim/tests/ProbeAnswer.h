#pragma once
// Shows that nothing else is on its way to the host: the simulator handles
// commands one after another and answers each before it reads the next, so a
// datagram it sent before answering a probe (or would wrongly have sent) lies
// ahead of the probe's answer in the host's queue.

#include "LoopbackPeer.h"

#include "sonarsim/DeviceMessages.h"

#include <gtest/gtest.h>

namespace sonarsim::testing {

// A flash address no test writes, so the probe's answer is told apart.
constexpr uint32_t kProbeFlashAddress = 0x00ABC400;

inline void sendProbe(const LoopbackPeer& sender, uint32_t sonarAddress, uint16_t sonarId)
{
    FlashRead probe;
    probe.header.deviceId = sonarId;
    probe.address = kProbeFlashAddress;
    sender.sendTo(sonarAddress, kSonarCommandPort, encode(probe));
}

// The next datagram `host` receives must be the answer to the probe.
inline void expectNextIsProbeAnswer(const LoopbackPeer& host)
{
    const auto next = host.receive(kEventDeadline);
    ASSERT_TRUE(next) << "the probe was not answered";
    const auto block = decodeFlashBlock(next->bytes);
    ASSERT_TRUE(block) << "a datagram of type " << int(next->bytes.empty() ? -1 : next->bytes[0])
                       << " came before the probe's answer";
    EXPECT_EQ(block->word8, kProbeFlashAddress) << "a flash block came before the probe's answer";
}

inline void expectNothingBeforeTheProbeAnswer(const LoopbackPeer& sender, const LoopbackPeer& host,
                                              uint32_t sonarAddress, uint16_t sonarId)
{
    sendProbe(sender, sonarAddress, sonarId);
    expectNextIsProbeAnswer(host);
}

} // namespace sonarsim::testing
