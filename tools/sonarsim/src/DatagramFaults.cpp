#include "sonarsim/DatagramFaults.h"
#include "sonarsim/PingMessages.h"

#include <stdexcept>
#include <utility>

namespace sonarsim {

namespace {

constexpr std::size_t kHeaderBytes = 16;

void check(double percent, const char* what)
{
    if (!(percent >= 0 && percent <= 100))
        throw std::invalid_argument(std::string(what) + ": a chance from 0 to 100 percent");
}

} // namespace

FaultyDatagrams::FaultyDatagrams(DatagramFaults faults)
    : m_faults(faults)
    , m_random(faults.seed)
{
    check(faults.dropPercent, "drop");
    check(faults.duplicatePercent, "duplicate");
    check(faults.reorderPercent, "reorder");
    check(faults.truncatePercent, "truncate");
    check(faults.corruptPercent, "corrupt");
}

bool FaultyDatagrams::chance(double percent)
{
    if (percent <= 0)
        return false;
    // 2^32 steps: a chance of 0.01 % is still drawn as asked.
    return double(m_random()) < percent / 100.0 * 4294967296.0;
}

std::size_t FaultyDatagrams::below(std::size_t n) { return n == 0 ? 0 : std::size_t(m_random() % n); }

std::vector<Bytes> FaultyDatagrams::apply(const std::vector<Bytes>& ping)
{
    std::vector<Bytes> wire;
    wire.reserve(ping.size() + 2);
    bool harmed = false;
    Bytes held;
    bool holding = false;
    for (const Bytes& original : ping) {
        ++m_counts.datagrams;
        if (chance(m_faults.dropPercent)) {
            ++m_counts.dropped;
            if (!original.empty() && (original[0] == type::PingTail || original[0] == type::ZoomTail))
                ++m_counts.tailsDropped;
            harmed = true;
            continue;
        }
        Bytes d = original;
        if (d.size() > 1 && chance(m_faults.truncatePercent)) {
            d.resize(1 + below(d.size() - 1));
            ++m_counts.truncated;
            harmed = true;
        }
        if (!d.empty() && chance(m_faults.corruptPercent)) {
            d[below(std::min(d.size(), kHeaderBytes))] ^= uint8_t(1 + below(255));
            ++m_counts.corrupted;
            harmed = true;
        }
        const bool twice = chance(m_faults.duplicatePercent);
        if (twice)
            ++m_counts.duplicated;
        if (!holding && chance(m_faults.reorderPercent)) {
            // Goes out after the next datagram (or last, at the ping's end).
            ++m_counts.reordered;
            held = d;
            holding = true;
            if (twice)
                wire.push_back(std::move(d));
            continue;
        }
        wire.push_back(d);
        if (twice)
            wire.push_back(d);
        if (holding) {
            wire.push_back(std::move(held));
            holding = false;
        }
    }
    if (holding)
        wire.push_back(std::move(held));
    ++(harmed ? m_counts.pingsHarmed : m_counts.pingsWhole);
    return wire;
}

} // namespace sonarsim
