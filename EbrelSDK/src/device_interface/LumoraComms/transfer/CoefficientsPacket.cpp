/*
 * Fills the fixed-size messages that carry one table block each, and codes the frequency into bit
 * 7 of the block byte for gain tables, both on the way out and when an acknowledgement is turned
 * back into a packet.
 */
#include "transfer/CoefficientsPacket.h"
#include "LumoraComms/ModelGroups.h"

#include <algorithm>
#include <cstring>

namespace lmr {

CLmrCoefficientsPacket::CLmrCoefficientsPacket(uint8_t type, bool frequencyFlag) : m_frequencyFlag(frequencyFlag)
{
    m_message[0] = type;
    m_message[1] = 1;
    m_message[SourceOffset] = 1;
}

void CLmrCoefficientsPacket::SetData(const uint8_t* data, size_t length)
{
    const size_t n = data ? std::min(length, DataLength) : 0;
    if (n)
        std::memcpy(m_message.data() + DataOffset, data, n);
    // A short last block must not carry bytes of the block before: with 476 bytes copied, the
    // other 548 become 0.
    std::fill(m_message.begin() + DataOffset + n, m_message.end(), 0);
}

void CGainCoefficientsPacket::SetBlock(uint8_t block)
{
    m_message[BlockOffset] = m_frequencyFlag ? static_cast<uint8_t>(block & 0x7F) : static_cast<uint8_t>(block | 0x80);
}

std::optional<CGainCoefficientsPacket> CGainCoefficientsPacket::FromAcknowledgement(const uint8_t* message,
                                                                                    size_t length, bool frequencyFlag)
{
    if (!message || length <= BlockOffset)
        return std::nullopt;
    CGainCoefficientsPacket packet(message[0], frequencyFlag);
    std::memcpy(packet.m_message.data(), message, BlockOffset);
    // Recoding with the local flag makes bit 7 match the sent block whichever way the sonar echoed
    // it: with the flag clear, 0x03 and 0x83 both become 0x83.
    packet.SetBlock(message[BlockOffset]);
    return packet;
}

bool gainTableFrequencyFlag(int32_t modelCode, bool lowFrequency)
{
    switch (modelCode) {
    case models::R165:
    case models::R160: return !lowFrequency;
    case models::R260:
    case models::R270:
    case models::R210:
    case models::ZephalR200: return lowFrequency;
    default: return true;
    }
}

} // namespace lmr
