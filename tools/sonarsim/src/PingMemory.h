#pragma once
// The pings a simulated sonar sent last, one per stream, and the datagrams
// with which it answers the host's retry requests for them.

#include "sonarsim/DeviceMessages.h"
#include "sonarsim/SonarSimulator.h"

#include <memory>

namespace sonarsim {

struct RetryAnswer {
    std::vector<Bytes> datagrams;
    std::size_t lines = 0;
    std::size_t tails = 0;
};

class PingMemory {
public:
    void remember(std::shared_ptr<const BuiltPing> ping);
    std::shared_ptr<const BuiltPing> last(PingStream stream) const;
    // Nothing for request types other than 1, 2, 5, 6 or when no ping of the stream was sent.
    RetryAnswer answer(const RetryRequest& request, const RetryAnswering& answering) const;

    uint8_t nextConfiguredPingId = 0;
    bool configuredPingIdSet = false;

private:
    std::shared_ptr<const BuiltPing> m_last[2];
};

} // namespace sonarsim
