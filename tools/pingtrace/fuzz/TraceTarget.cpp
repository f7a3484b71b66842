// A ping trace's bytes, whatever they are, through the reader and its sums,
// against what must hold of any trace: every event read has its stage's
// shape (a sonar on received lines alone), a stretch reaches no more pings
// than it received, its sonars' shares add up to its totals, and each
// latency's percentiles are in order.

#include "PingTraceLog.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void checkStretch(const pingtracelog::Log& log, const std::string& stage, long long from, long long to)
{
    const pingtracelog::Summary s = pingtracelog::summarise(log, stage, from, to);
    check(s.reached >= 0 && s.reached <= s.received);
    int received = 0, reached = 0;
    for (const auto& [sonar, share] : s.sonars) {
        check(sonar >= 0 && share.reached <= share.received);
        received += share.received;
        reached += share.reached;
    }
    check(received == s.received && reached == s.reached);
    check(s.p50Ms <= s.p99Ms && s.p99Ms <= s.maxMs);
    const pingtracelog::Leg l = pingtracelog::leg(log, "delivered", stage, from, to);
    check(l.pings >= 0 && l.pings <= s.received);
    check(l.p50Ms <= l.p90Ms && l.p90Ms <= l.p99Ms && l.p99Ms <= l.maxMs);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const pingtracelog::Log log = pingtracelog::read(in);
    for (const pingtracelog::Event& e : log.events)
        check(e.stage == "received" ? e.sonar >= 0 : e.sonar == -1);
    checkStretch(log, "shown", 0, 1LL << 62);
    checkStretch(log, "delivered", -(1LL << 62), 1LL << 62);
    if (!log.events.empty())
        checkStretch(log, "shown", log.events.front().ns, log.events.back().ns);
    return 0;
}
