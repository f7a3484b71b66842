/*
 * Sends a table in blocks to one or more nodes and moves on when every addressed node has answered
 * or one has used up its tries. Transfer cuts the table and fills the packet, and sendBlock
 * repeats that packet to the nodes still pending. OnAcknowledge, called from another thread,
 * clears a node's pending mark and wakes the sender when none is left. The list lock guards the
 * node states and the running flag, and is not held during a send or a wait.
 */
#include "transfer/TransferCoefficients.h"

#include "logger/Log.h"

#include <algorithm>

namespace lmr {

namespace {

constexpr std::array<uint8_t, 4> NodeMasks{2, 4, 8, 16};
// The block number has seven bits.
constexpr size_t MaxTableLength = 128 * CLmrCoefficientsPacket::DataLength;

} // namespace

TransferCoefficients::TransferCoefficients(CoefficientSendFunction send, CLmrCoefficientsPacket& packet,
                                           uint8_t destinationMask, TransferTimings timings)
    : m_send(std::move(send)), m_packet(packet), m_destinationMask(destinationMask), m_timings(timings)
{
    // A destination mask of 6 selects the nodes with masks 2 and 4; bits outside NodeMasks select
    // nothing.
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        m_nodes[i].mask = NodeMasks[i];
        m_nodes[i].inDestination = (destinationMask & NodeMasks[i]) != 0;
    }
}

TransferCoefficients::~TransferCoefficients()
{
    // Abort wakes a sender that is waiting; the destructor then holds the members alive until
    // Transfer has reported its end.
    Abort();
    std::unique_lock lock(m_listMutex);
    m_runningChanged.wait(lock, [this] { return !m_running; });
}

void TransferCoefficients::Abort()
{
    // Set before the signal, so the woken sender sees the flag and does not take the wake-up for
    // an answer.
    m_abort = true;
    m_acknowledged.signal();
}

void TransferCoefficients::setRunning(bool running)
{
    std::lock_guard lock(m_listMutex);
    m_running = running;
    // Notified under the lock: a destructor waiting for the end may free
    // the condition as soon as the lock is released.
    m_runningChanged.notify_all();
}

void TransferCoefficients::OnAcknowledge(const CLmrCoefficientsPacket& received)
{
    const uint8_t source = received.Source();
    const uint8_t block = received.GetBlock();
    std::lock_guard lock(m_listMutex);
    for (NodeStatus& node : m_nodes) {
        if (!node.inDestination || node.mask != source)
            continue;
        node.answered = true;
        // An answer naming another block leaves the node's tries running,
        // so a node that keeps answering wrongly is still dropped.
        if (node.pending && block == node.expectedBlock) {
            node.acknowledged = true;
            node.retries = 0;
            node.pending = false;
            const bool allAcknowledged =
                std::none_of(m_nodes.begin(), m_nodes.end(), [](const NodeStatus& n) { return n.pending; });
            // Signalled under the list lock, so the count is there whenever
            // the worker sees the empty list.
            if (allAcknowledged)
                m_acknowledged.signal();
        }
        return;
    }
}

// Names the block byte each pending node must answer and returns the mask of those nodes, so a
// resend skips the ones that have answered: with destinations 2 and 4, once node 2 has answered
// the mask is 4. It runs before the send, because an answer may come while the send is still under
// way.
uint8_t TransferCoefficients::notePendingSend(uint8_t blockByte)
{
    std::lock_guard lock(m_listMutex);
    uint8_t mask = 0;
    for (NodeStatus& node : m_nodes) {
        if (!node.pending || node.retries >= TriesPerNode)
            continue;
        node.expectedBlock = blockByte;
        mask |= node.mask;
    }
    return mask;
}

TransferCoefficients::BlockResult TransferCoefficients::sendBlock(uint8_t blockByte)
{
    // Signals of the block before (its last answer) must not pass this one.
    while (m_acknowledged.wait(0)) {
    }
    {
        std::lock_guard lock(m_listMutex);
        for (NodeStatus& node : m_nodes) {
            node.pending = node.inDestination;
            node.retries = 0;
            node.answered = false;
            node.acknowledged = false;
        }
    }
    for (;;) {
        if (m_abort)
            return BlockResult::Aborted;
        const uint8_t mask = notePendingSend(blockByte);
        // The last answers can arrive after the check at the end of the previous round, which
        // leaves nobody to send to.
        if (mask == 0)
            return BlockResult::Done;
        m_send(m_packet.Message(), static_cast<uint32_t>(CLmrCoefficientsPacket::Length), mask);
        // One silent node makes this wait run its full length, since the signal comes only when no
        // node is pending.
        m_acknowledged.wait(static_cast<uint32_t>(m_timings.acknowledgementWait.count()));
        if (m_abort)
            return BlockResult::Aborted;

        std::lock_guard lock(m_listMutex);
        bool dropped = false;
        bool anyPending = false;
        for (NodeStatus& node : m_nodes) {
            if (!node.pending)
                continue;
            anyPending = true;
            // Counted after the wait, so a silent node is sent the block TriesPerNode times before
            // it is dropped.
            if (++node.retries >= TriesPerNode) {
                node.pending = false;
                dropped = true;
            }
        }
        if (!anyPending)
            return BlockResult::Done;
        // One dropped node fails the block at once, even if others are still pending; the next
        // block starts again with all destinations.
        if (dropped)
            return BlockResult::Failed;
    }
}

bool TransferCoefficients::Transfer(const uint8_t* data, size_t length, uint8_t firstBlock)
{
    const size_t destinations =
        std::count_if(m_nodes.begin(), m_nodes.end(), [](const NodeStatus& n) { return n.inDestination; });
    // An empty table is accepted and succeeds without a send; the longest is 131072 bytes.
    if (destinations == 0 || (!data && length) || length > MaxTableLength) {
        SYS_LOG(warning) << "Coefficient transfer refused: destination mask " << unsigned(m_destinationMask)
                         << ", length " << length;
        return false;
    }
    setRunning(true);
    uint8_t blockNumber = firstBlock;
    bool failed = false;
    bool stopped = false;
    uint32_t failedInARow = 0;
    for (size_t offset = 0; offset < length && !stopped;) {
        // A table of 2500 bytes goes out as blocks of 1024, 1024 and 452 bytes.
        const size_t blockLength = std::min(length - offset, CLmrCoefficientsPacket::DataLength);
        m_packet.SetBlock(blockNumber);
        m_packet.SetData(data + offset, blockLength);
        // Read back from the packet because SetBlock may have changed bit 7, and answers are
        // compared with the coded byte.
        const BlockResult result = sendBlock(m_packet.GetBlock());
        if (result == BlockResult::Aborted) {
            stopped = true;
            failed = true;
            break;
        }
        if (result == BlockResult::Failed) {
            failed = true;
            SYS_LOG(warning) << "Coefficient table 0x" << std::hex << unsigned(m_packet.Type()) << std::dec
                             << ": block " << unsigned(blockNumber) << " not acknowledged";
            // With a single destination, a run of failed blocks means nobody is listening, so the
            // rest is not tried. With several, the remaining blocks still go out, though the
            // result is already false.
            if (destinations == 1 && ++failedInARow >= FailedBlocksInARow)
                stopped = true;
        } else {
            failedInARow = 0;
        }
        offset += blockLength;
        ++blockNumber;
    }
    // Must come last: a waiting destructor may free the object after this, so only the local
    // result is used below.
    setRunning(false);
    return !failed;
}

} // namespace lmr
