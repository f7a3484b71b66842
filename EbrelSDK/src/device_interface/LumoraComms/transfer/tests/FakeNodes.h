#pragma once
// The sonar's nodes as a gain-table transfer meets them: every block sent is
// recorded, and each node it went to answers (or stays silent) as the test's
// policy says, from the answering thread through the sonar's own route.

#include "AnsweringThread.h"

#include <gtest/gtest.h>

#include "transfer/CoefficientsPacket.h"
#include "transfer/TransferCoefficients.h"

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace lmr::test {

struct SentBlock {
    uint8_t type = 0;
    uint8_t blockByte = 0;
    uint8_t mask = 0;
    std::vector<uint8_t> data;
};

class FakeNodes {
public:
    // The block byte a node acknowledges for its nth copy (from 0) of a
    // block, or nothing for silence.
    using Policy = std::function<std::optional<uint8_t>(uint8_t node, uint8_t blockByte, int nth)>;
    using Deliver = std::function<void(const CLmrCoefficientsPacket&)>;
    enum class Timing {
        BeforeTheWait,   // the send returns once the answers were handed over
        DuringTheWait    // the answers race the sender's wait
    };

    FakeNodes(Deliver deliver, Policy policy, Timing timing = Timing::BeforeTheWait)
        : m_deliver(std::move(deliver)), m_policy(std::move(policy)), m_timing(timing)
    {
    }

    static Policy answerEverything()
    {
        return [](uint8_t, uint8_t block, int) { return std::optional<uint8_t>(block); };
    }

    CoefficientSendFunction send()
    {
        return [this](const uint8_t* message, uint32_t length, uint8_t mask) { onSend(message, length, mask); };
    }

    std::vector<SentBlock> sent() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }

    size_t sendsTo(uint8_t node) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t n = 0;
        for (const SentBlock& block : m_sent)
            n += (block.mask & node) != 0;
        return n;
    }

private:
    void onSend(const uint8_t* message, uint32_t length, uint8_t mask)
    {
        if (length != CLmrCoefficientsPacket::Length) {
            ADD_FAILURE() << "a gain-table packet of " << length << " bytes";
            return;
        }
        SentBlock block{message[0], message[CLmrCoefficientsPacket::BlockOffset], mask,
                        std::vector<uint8_t>(message + CLmrCoefficientsPacket::DataOffset, message + length)};
        std::vector<std::array<uint8_t, 9>> answers;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sent.push_back(block);
            for (uint8_t node : {2, 4, 8, 16}) {
                if (!(mask & node))
                    continue;
                const int nth = m_copies[{node, block.blockByte}]++;
                if (const auto acknowledged = m_policy(node, block.blockByte, nth))
                    answers.push_back({block.type, 1, 0, 0, 0, 0, 1, node, *acknowledged});
            }
        }
        // The sonar's ack carries the block byte raw; the receive path puts
        // it under the same frequency rule as the packet it answers.
        const bool frequencyFlag = (block.blockByte & 0x80) == 0;
        std::future<void> handedOver = m_answers.post([this, answers, frequencyFlag] {
            for (const auto& answer : answers)
                m_deliver(*CGainCoefficientsPacket::FromAcknowledgement(answer.data(), answer.size(), frequencyFlag));
        });
        if (m_timing == Timing::BeforeTheWait)
            handedOver.wait();
    }

    Deliver m_deliver;
    Policy m_policy;
    Timing m_timing;
    mutable std::mutex m_mutex;
    std::vector<SentBlock> m_sent;
    std::map<std::pair<uint8_t, uint8_t>, int> m_copies;
    AnsweringThread m_answers;   // last: joined before the rest goes
};

} // namespace lmr::test
