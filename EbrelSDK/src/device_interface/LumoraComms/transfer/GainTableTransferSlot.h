#pragma once
// The gain-table transfer a sonar is running now, if any, so that the
// receive path can hand it the sonar's acknowledgements. A transfer may end
// while an acknowledgement is on its way: the slot shares ownership, so the
// one being handed an acknowledgement lives until that call has returned.
//
// The slot's lock is a leaf: it is held only to read or replace the pointer,
// never while calling into the transfer.

#include "transfer/TransferCoefficients.h"
#include "transport/LockOrder.h"

#include <memory>
#include <mutex>

namespace lmr {

class GainTableTransferSlot {
public:
    // Runs one table transfer, reachable through the slot while it runs.
    // False at once after Abort.
    bool RunTransfer(CLmrCoefficientsPacket& packet, uint8_t destinationMask, const CoefficientSendFunction& send,
                     const uint8_t* data, size_t length, uint8_t firstBlock, TransferTimings timings = {});
    // False when no transfer is running.
    bool OnAcknowledge(const CLmrCoefficientsPacket& acknowledgement);
    // For the sonar's end: aborts the running transfer and refuses new ones.
    void Abort();
    bool Running() const;

private:
    mutable OrderedMutex m_mutex{LockLevel::Leaf};
    std::shared_ptr<TransferCoefficients> m_running;
    bool m_aborted = false;
};

} // namespace lmr
