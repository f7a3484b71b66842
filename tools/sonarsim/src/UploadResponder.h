#pragma once
// How one simulated sonar takes table uploads: it keeps every block it
// receives, answers each block from every node the block is addressed to
// (or stays silent, or names the wrong block, as its faults say), and flips
// the load toggles of its ping heads once an early model's range-table pair
// or modifier image, or a current model's three gain tables, have been
// acknowledged to the end.

#include "DeviceMemory.h"

#include "sonarsim/UploadMessages.h"

#include <array>
#include <vector>

namespace sonarsim {

class UploadResponder {
public:
    void capture(UploadKind kind, const Bytes& block);
    // Appends the acknowledgements of the addressed nodes (node 2 when the
    // block names none). Blocks shorter than their kind's length get none.
    void answer(UploadKind kind, const Bytes& block, const DeviceIdentity& device, std::vector<Bytes>& replies);

    // node: node::Node2 .. node::Node16; throws std::invalid_argument otherwise.
    void setFault(UploadKind kind, uint8_t node, UploadFault fault);
    const std::vector<Bytes>& blocks(UploadKind kind) const { return m_blocks[index(kind)]; }
    void clearBlocks();
    // Ping-word bits flipped so far (table load bit 14, modifier load bit 13).
    uint16_t pingWordToggles() const { return m_toggles; }

private:
    struct NodeAnswers {
        UploadFault fault;
        unsigned received = 0;
    };
    static std::size_t index(UploadKind kind) { return static_cast<std::size_t>(kind); }
    void acknowledged(UploadKind kind, uint16_t field);

    std::array<std::array<NodeAnswers, 4>, kUploadKindCount> m_nodes {};
    std::array<std::vector<Bytes>, kUploadKindCount> m_blocks;
    bool m_tableALoaded = false;
    bool m_tableBLoaded = false;
    std::array<bool, 3> m_gainTablesLoaded {};   // digital, time-varied, amplifier
    uint16_t m_toggles = 0;
};

} // namespace sonarsim
