/*
 * Answers upload blocks on behalf of a sonar's four nodes and tracks when a set of tables is
 * complete. Each call to answer builds one acknowledgement per addressed node, bent by that node's
 * fault, and passes the block on to acknowledged only if every addressed node answered correctly.
 * There the last block of a table marks it loaded, and a complete set flips a bit in m_toggles.
 * Storing blocks with capture is a separate step that answer neither needs nor performs.
 */
#include "UploadResponder.h"

#include "sonarsim/PingMessages.h"

#include <stdexcept>

namespace sonarsim {

namespace {

constexpr std::array<uint8_t, 4> kNodes { node::Node2, node::Node4, node::Node8, node::Node16 };

std::size_t nodeIndex(uint8_t node)
{
    for (std::size_t i = 0; i < kNodes.size(); ++i)
        if (kNodes[i] == node)
            return i;
    // A mask naming several nodes matches no entry and throws too; faults are set one node at a
    // time.
    throw std::invalid_argument("an upload is answered by node 2, 4, 8 or 16, not " + std::to_string(node));
}

std::size_t gainTableIndex(UploadKind kind)
{
    switch (kind) {
    case UploadKind::DigitalGain: return 0;
    case UploadKind::TimeVariedGain: return 1;
    default: return 2;
    }
}

} // namespace

void UploadResponder::capture(UploadKind kind, const Bytes& block)
{
    m_blocks[index(kind)].push_back(block);
}

void UploadResponder::clearBlocks()
{
    // Empties the stored blocks only; faults, block counts, load progress and toggles stay as they
    // are.
    for (auto& b : m_blocks)
        b.clear();
}

void UploadResponder::setFault(UploadKind kind, uint8_t node, UploadFault fault)
{
    auto& n = m_nodes[index(kind)][nodeIndex(node)];
    n.fault = fault;
    // Restarts the count so that firstBlocks is measured from this call, not from earlier uploads.
    n.received = 0;
}

void UploadResponder::answer(UploadKind kind, const Bytes& block, const DeviceIdentity& device,
                             std::vector<Bytes>& replies)
{
    if (block.size() < uploadBlockLength(kind))
        return;
    const uint8_t destination = getU8(block.data(), block.size(), 6) & node::AllNodes;
    const uint16_t field = uploadBlockField(kind, block);
    bool acknowledgedByAll = true;
    for (std::size_t i = 0; i < kNodes.size(); ++i) {
        const uint8_t node = kNodes[i];
        // A destination without node bits is taken by node 2 alone; otherwise each node whose bit
        // is set answers.
        if (destination != 0 ? !(destination & node) : node != node::Node2)
            continue;
        auto& n = m_nodes[index(kind)][i];
        ++n.received;
        // firstBlocks 0 keeps the fault on for good. With 2, the first two blocks of this kind at
        // this node are hit and the third, counted before this test, is answered properly.
        const bool faulty = n.fault.fault != AckFault::Answer
            && (n.fault.firstBlocks == 0 || n.received <= n.fault.firstBlocks);
        if (faulty && n.fault.fault == AckFault::Silent) {
            acknowledgedByAll = false;
            continue;
        }
        Bytes ack(kUploadAckLength, 0);
        writeHeader(ack, CommonHeader { acknowledgementType(kind), device.linkVersion, device.id, 0, node::Host, node });
        const uint16_t echoed = faulty ? wrongBlockField(kind, field) : field;
        if (kind == UploadKind::Modifier)
            putU16(ack, 8, echoed);
        else
            putU8(ack, 8, static_cast<uint8_t>(echoed));
        replies.push_back(std::move(ack));
        // An acknowledgement with the wrong block number is still sent, but like silence it keeps
        // this block from counting towards a load.
        acknowledgedByAll = acknowledgedByAll && !faulty;
    }
    if (acknowledgedByAll)
        acknowledged(kind, field);
}

void UploadResponder::acknowledged(UploadKind kind, uint16_t field)
{
    if (!isLastUploadBlock(kind, field))
        return;
    if (kind == UploadKind::Modifier) {
        // XOR flips the bit on each completed load, so a second load returns it to its earlier
        // value; a reader has to look for a change, not for a set bit.
        m_toggles ^= pingword::ModifierLoadToggle;
        return;
    }
    if (kind == UploadKind::RangeTableA || kind == UploadKind::RangeTableB) {
        (kind == UploadKind::RangeTableA ? m_tableALoaded : m_tableBLoaded) = true;
        if (m_tableALoaded && m_tableBLoaded) {
            m_toggles ^= pingword::TableLoadToggle;
            // Cleared so that the next flip again needs both tables, in either order.
            m_tableALoaded = m_tableBLoaded = false;
        }
        return;
    }
    // A current model loads its three gain tables together.
    m_gainTablesLoaded[gainTableIndex(kind)] = true;
    if (m_gainTablesLoaded[0] && m_gainTablesLoaded[1] && m_gainTablesLoaded[2]) {
        m_toggles ^= pingword::TableLoadToggle;
        m_gainTablesLoaded = {};
    }
}

} // namespace sonarsim
