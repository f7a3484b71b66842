#pragma once
// A faulty network between a simulated sonar and the host: each datagram of
// a ping's first pass may be dropped, sent twice, held back behind the next
// one, cut short or have a header byte flipped, each with its own chance.
// Seeded: one seed gives one sequence of faults on every machine.

#include "sonarsim/Wire.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace sonarsim {

struct DatagramFaults {
    double dropPercent = 0;
    double duplicatePercent = 0;
    double reorderPercent = 0;
    double truncatePercent = 0;
    double corruptPercent = 0;   // one byte of the first 16 (the message's header) flipped
    uint32_t seed = 1;

    bool any() const
    {
        return dropPercent > 0 || duplicatePercent > 0 || reorderPercent > 0 || truncatePercent > 0 ||
               corruptPercent > 0;
    }
};

struct FaultCounts {
    std::size_t datagrams = 0;   // offered
    std::size_t dropped = 0;
    std::size_t duplicated = 0;
    std::size_t reordered = 0;
    std::size_t truncated = 0;
    std::size_t corrupted = 0;
    std::size_t tailsDropped = 0;   // dropped datagrams that were a ping's tail ('C' or 0xD7)
    std::size_t pingsWhole = 0;  // pings of which every datagram went out unharmed (perhaps twice or late)
    std::size_t pingsHarmed = 0;
};

class FaultyDatagrams {
public:
    // Throws std::invalid_argument for a chance outside 0..100.
    explicit FaultyDatagrams(DatagramFaults faults);

    // What goes on the wire for one ping's datagrams, in sending order.
    std::vector<Bytes> apply(const std::vector<Bytes>& ping);
    const FaultCounts& counts() const { return m_counts; }

private:
    bool chance(double percent);
    std::size_t below(std::size_t n);

    DatagramFaults m_faults;
    std::mt19937 m_random;   // the engine's sequence is fixed by the standard; the draws below are our own
    FaultCounts m_counts;
};

} // namespace sonarsim
