#pragma once
// Block-by-block transfer of one coefficient table to one or more nodes of
// the sonar, each block acknowledged by every node it went to.
//
// Threads: Transfer runs on the sonar's worker; OnAcknowledge comes from the
// receive path; Abort (and the destructor) from whoever ends the sonar.
// The node list has one leaf lock; the send function is called without it.

#include "device/CountingEvent.h"
#include "transfer/CoefficientsPacket.h"
#include "transport/LockOrder.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

namespace lmr {

// Sends a message to the sonar with the given destination mask.
using CoefficientSendFunction = std::function<void(const uint8_t* message, uint32_t length, uint8_t destinationMask)>;

struct TransferTimings {
    std::chrono::milliseconds acknowledgementWait{3000};
};

class TransferCoefficients {
public:
    // Tries per node and block; a node silent for this many waits is dropped.
    static constexpr uint32_t TriesPerNode = 3;
    // A single destination gives up after this many failed blocks in a row.
    static constexpr uint32_t FailedBlocksInARow = 3;

    // The packet is not owned and must outlive the transfer.
    TransferCoefficients(CoefficientSendFunction send, CLmrCoefficientsPacket& packet, uint8_t destinationMask,
                         TransferTimings timings = {});
    // Aborts a transfer still running and waits until it has returned.
    virtual ~TransferCoefficients();
    TransferCoefficients(const TransferCoefficients&) = delete;
    TransferCoefficients& operator=(const TransferCoefficients&) = delete;

    // True only when every block reached every node.
    bool Transfer(const uint8_t* data, size_t length, uint8_t firstBlock);
    // A node's acknowledgement of a block (byte 7 names the node).
    void OnAcknowledge(const CLmrCoefficientsPacket& received);
    // Ends a running transfer (it returns false) and any later one.
    void Abort();

private:
    struct NodeStatus {
        uint8_t mask = 0;
        bool inDestination = false;
        bool pending = false;
        uint8_t expectedBlock = 0;
        uint32_t retries = 0;
        bool answered = false;
        bool acknowledged = false;
    };
    enum class BlockResult { Done, Failed, Aborted };

    BlockResult sendBlock(uint8_t blockByte);
    // Marks the pending nodes as sent this block byte; their mask.
    uint8_t notePendingSend(uint8_t blockByte);
    void setRunning(bool running);

    CoefficientSendFunction m_send;
    CLmrCoefficientsPacket& m_packet;
    const uint8_t m_destinationMask;
    const TransferTimings m_timings;
    std::atomic<bool> m_abort{false};
    CountingEvent m_acknowledged;

    OrderedMutex m_listMutex{LockLevel::Leaf};   // leaf: guards the nodes and m_running
    OrderedConditionVariable m_runningChanged;
    std::array<NodeStatus, 4> m_nodes{};
    bool m_running = false;
};

} // namespace lmr
