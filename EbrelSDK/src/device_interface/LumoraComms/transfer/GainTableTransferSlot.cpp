/*
 * Publishes the running transfer through a shared pointer so that other threads can acknowledge or
 * abort it. RunTransfer stores the pointer, blocks in the transfer and then clears it, while
 * OnAcknowledge and Abort copy the pointer under the lock and use the copy after releasing it.
 */
#include "transfer/GainTableTransferSlot.h"

namespace lmr {

bool GainTableTransferSlot::RunTransfer(CLmrCoefficientsPacket& packet, uint8_t destinationMask,
                                        const CoefficientSendFunction& send, const uint8_t* data, size_t length,
                                        uint8_t firstBlock, TransferTimings timings)
{
    auto transfer = std::make_shared<TransferCoefficients>(send, packet, destinationMask, timings);
    {
        std::lock_guard lock(m_mutex);
        // Tested under the lock that publishes the transfer, so Abort either finds it in m_running
        // or keeps it from starting.
        if (m_aborted)
            return false;
        m_running = transfer;
    }
    const bool result = transfer->Transfer(data, length, firstBlock);
    {
        std::lock_guard lock(m_mutex);
        if (m_running == transfer)
            m_running.reset();
    }
    return result;
}

bool GainTableTransferSlot::OnAcknowledge(const CLmrCoefficientsPacket& acknowledgement)
{
    std::shared_ptr<TransferCoefficients> transfer;
    {
        std::lock_guard lock(m_mutex);
        transfer = m_running;
    }
    if (!transfer)
        return false;
    transfer->OnAcknowledge(acknowledgement);
    return true;
}

void GainTableTransferSlot::Abort()
{
    std::shared_ptr<TransferCoefficients> transfer;
    {
        std::lock_guard lock(m_mutex);
        // Never cleared again, so the slot stays closed for good.
        m_aborted = true;
        transfer = m_running;
    }
    if (transfer)
        transfer->Abort();
}

bool GainTableTransferSlot::Running() const
{
    std::lock_guard lock(m_mutex);
    return m_running != nullptr;
}

} // namespace lmr
